// QuarvineVSTi as an LV2 plug-in, in two forms with fixed ports: mono (one
// audio input) and stereo (two). Both write two outputs, take the three
// parameters as control ports and MIDI as an atom sequence, and apply each
// MIDI event at its own frame.
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "instrument.h"
#include "lv2_ports.h"
#include "timed_block.h"

// 32-bit x86 hosts may call with the stack aligned to 4 bytes only, where
// the SSE code inside expects 16: every function a host calls realigns it.
#if defined(__i386__)
#define QUARVINE_LV2_ENTRY __attribute__((force_align_arg_pointer))
#else
#define QUARVINE_LV2_ENTRY
#endif

namespace quarvine::lv2 {
namespace {

class Lv2Looper {
 public:
  Lv2Looper(LoopEngine engine, int32_t inputCount, LV2_URID midiEvent)
      : instrument(std::move(engine)), numInputs(inputCount), midiEventType(midiEvent) {}

  void connect(uint32_t port, void* data) {
    if (port == kMidiPort) {
      midiIn = static_cast<const LV2_Atom_Sequence*>(data);
    } else if (port < kFirstOutputPort) {
      parameterPorts[port - kFirstParameterPort] = static_cast<const float*>(data);
    } else if (port < kFirstInputPort) {
      outputs[port - kFirstOutputPort] = static_cast<float*>(data);
    } else if (port < kFirstInputPort + static_cast<uint32_t>(numInputs)) {
      inputs[port - kFirstInputPort] = static_cast<const float*>(data);
    }
  }

  // LV2 asks a plug-in that is activated again to forget its history: the
  // loop starts afresh.
  void activate() { instrument.resetLoop(); }

  void run(uint32_t sampleCount) {
    const bool stereo = numInputs == 2;
    // A host must connect every audio port before running; for one that
    // has not, nothing plays (the loop stands still, the block's events are
    // dropped) rather than a crash.
    if (inputs[0] == nullptr || (stereo && inputs[1] == nullptr) || outputs[0] == nullptr ||
        outputs[1] == nullptr) {
      return;
    }
    const auto frames =
        static_cast<int32_t>(std::min<uint32_t>(sampleCount, std::numeric_limits<int32_t>::max()));
    TimedBlock block(instrument, {inputs[0], stereo ? inputs[1] : nullptr, outputs[0], outputs[1]},
                     frames, levels());
    if (midiIn != nullptr) {
      for (const LV2_Atom_Event* event = lv2_atom_sequence_begin(&midiIn->body);
           !lv2_atom_sequence_is_end(&midiIn->body, midiIn->atom.size, event);
           event = lv2_atom_sequence_next(event)) {
        if (event->body.type != midiEventType || event->body.size == 0) continue;
        const auto* bytes = reinterpret_cast<const uint8_t*>(event + 1);
        const uint32_t size = event->body.size;
        block.midiAt(event->time.frames, bytes[0], size > 1 ? bytes[1] : 0,
                     size > 2 ? bytes[2] : 0);
      }
    }
    block.finish();
  }

 private:
  // The control ports' values, read once for the block; an unconnected
  // port plays its default.
  MixLevels levels() const {
    float values[facts::kNumParams];
    for (int32_t index = 0; index < facts::kNumParams; ++index) {
      const float* port = parameterPorts[index];
      values[index] = port != nullptr ? *port : facts::kParameters[index].defaultValue;
    }
    return {values[facts::kFeedback], values[facts::kLoopMix], values[facts::kDryMix]};
  }

  Instrument instrument;
  int32_t numInputs;
  LV2_URID midiEventType;
  const LV2_Atom_Sequence* midiIn = nullptr;
  const float* parameterPorts[facts::kNumParams] = {};
  const float* inputs[facts::kMaxInputs] = {};
  float* outputs[facts::kNumOutputs] = {};
};

Lv2Looper* looperOf(LV2_Handle handle) { return static_cast<Lv2Looper*>(handle); }

// Each plug-in's instantiate: the engine's memory is prepared here, on the
// host's main thread, and the host's URID map is required to know MIDI.
template <int32_t kNumInputs>
QUARVINE_LV2_ENTRY LV2_Handle instantiate(const LV2_Descriptor*, double, const char*,
                                          const LV2_Feature* const* features) {
  const LV2_URID_Map* map = nullptr;
  for (const LV2_Feature* const* feature = features; feature && *feature; ++feature) {
    if (std::strcmp((*feature)->URI, LV2_URID__map) == 0) {
      map = static_cast<const LV2_URID_Map*>((*feature)->data);
    }
  }
  if (map == nullptr) return nullptr;
  std::optional<LoopEngine> engine = LoopEngine::create();
  if (!engine) return nullptr;
  return new (std::nothrow)
      Lv2Looper(std::move(*engine), kNumInputs, map->map(map->handle, LV2_MIDI__MidiEvent));
}

QUARVINE_LV2_ENTRY void connectPort(LV2_Handle handle, uint32_t port, void* data) {
  looperOf(handle)->connect(port, data);
}

QUARVINE_LV2_ENTRY void activate(LV2_Handle handle) { looperOf(handle)->activate(); }

QUARVINE_LV2_ENTRY void run(LV2_Handle handle, uint32_t sampleCount) {
  looperOf(handle)->run(sampleCount);
}

QUARVINE_LV2_ENTRY void deactivate(LV2_Handle) {}

QUARVINE_LV2_ENTRY void cleanup(LV2_Handle handle) { delete looperOf(handle); }

QUARVINE_LV2_ENTRY const void* extensionData(const char*) { return nullptr; }

const LV2_Descriptor kDescriptors[] = {
    {facts::kLv2Plugins[0].uri, instantiate<1>, connectPort, activate, run, deactivate, cleanup,
     extensionData},
    {facts::kLv2Plugins[1].uri, instantiate<2>, connectPort, activate, run, deactivate, cleanup,
     extensionData},
};
static_assert(facts::kLv2Plugins[0].numInputs == 1 && facts::kLv2Plugins[1].numInputs == 2);

}  // namespace
}  // namespace quarvine::lv2

// Declared in lv2.h.
LV2_SYMBOL_EXPORT QUARVINE_LV2_ENTRY const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return index < std::size(quarvine::lv2::kDescriptors) ? &quarvine::lv2::kDescriptors[index]
                                                        : nullptr;
}
