/*
 * Wraps a plug-in's AEffect record. Every call into plug-in code goes through dispatch,
 * setParameter, parameter or process, and each holds an InPluginCode for the whole call. The
 * HostState that the callback reads is owned here and joined to the record through its user field.
 */
#include "plugin.h"

#include <algorithm>
#include <utility>

#include "plugin_code.h"
#include "user_error.h"

namespace vstrender {
namespace {

// Plug-ins are asked for at most 64 characters of text, but some write
// more; the margin keeps that inside the buffer.
constexpr size_t kTextBufferSize = 512;
// More pins than any real plug-in has: a larger count is a broken record.
constexpr int kMaxPins = 256;

}  // namespace

Plugin::Plugin(const std::string& path) : loaded(path), hostState(std::make_unique<HostState>()) {
  {
    // The scope covers only createEffect: callbacks made during it have no record with a user
    // field yet.
    ScopedPendingHost pending(hostState.get());
    record = loaded.createEffect(&hostCallback);
  }
  record->user = hostState.get();
  for (const auto& [count, what] :
       {std::pair{record->numInputs, "inputs"}, std::pair{record->numOutputs, "outputs"}}) {
    // A negative count or more than 256 pins closes the record and refuses it before effOpen.
    if (count < 0 || count > kMaxPins) {
      dispatch(effClose);
      throw UserError(path + ": the effect declares " + std::to_string(count) + " audio " + what);
    }
  }
  dispatch(effOpen);
}

Plugin::~Plugin() {
  // Suspends only after a resume, so the effMainsChanged calls stay paired.
  if (resumed) suspend();
  dispatch(effClose);
}

VstIntPtr Plugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  const InPluginCode call;
  return record->dispatcher(record, opcode, index, value, ptr, opt);
}

void Plugin::setParameter(int index, float value) {
  const InPluginCode call;
  record->setParameter(record, index, value);
}

float Plugin::parameter(int index) {
  const InPluginCode call;
  return record->getParameter(record, index);
}

std::string Plugin::text(VstInt32 opcode, VstInt32 index, VstIntPtr value) {
  char buffer[kTextBufferSize] = {};
  dispatch(opcode, index, value, buffer);
  // The last byte is forced to zero, so a plug-in that fills the whole buffer still yields an
  // ended string.
  buffer[kTextBufferSize - 1] = '\0';
  return buffer;
}

void Plugin::setSampleRate(double rate) {
  hostState->sampleRate = rate;
  dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
}

void Plugin::setBlockSize(int frames) {
  hostState->blockSize = frames;
  dispatch(effSetBlockSize, 0, frames);
}

void Plugin::resume() {
  dispatch(effMainsChanged, 0, 1);
  resumed = true;
}

void Plugin::suspend() {
  dispatch(effMainsChanged, 0, 0);
  resumed = false;
}

void Plugin::process(float** inputs, float** outputs, int frames) {
  const InPluginCode call;
  if (record->flags & effFlagsCanReplacing) {
    record->processReplacing(record, inputs, outputs, frames);
    return;
  }
  // process adds into its outputs, so they are zeroed first and the result matches
  // processReplacing.
  for (int i = 0; i < record->numOutputs; ++i) std::fill(outputs[i], outputs[i] + frames, 0.0f);
  record->process(record, inputs, outputs, frames);
}

}  // namespace vstrender
