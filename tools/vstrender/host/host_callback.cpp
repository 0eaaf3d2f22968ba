/*
 * Answers the plug-in's callbacks from the HostState found for its record, from fixed host
 * constants, and with yes to MIDI. Any request it does not handle gets 0.
 */
#include "host_callback.h"

#include <cstring>

namespace vstrender {
namespace {

constexpr size_t kVendorTextSize = 64;

// thread_local, so a pending state set on one thread is not seen on another.
thread_local HostState* pendingHost = nullptr;

// Once the record's user field is set, it wins; before that, during the entry point's call, the
// pending state answers.
const HostState* stateFor(const AEffect* effect) {
  if (effect != nullptr && effect->user != nullptr)
    return static_cast<const HostState*>(effect->user);
  return pendingHost;
}

// Treats the plug-in's buffer as 64 bytes: at most 63 characters and a closing zero. It returns 1
// only when there is a buffer.
VstIntPtr copyText(void* ptr, const char* text) {
  if (ptr == nullptr) return 0;
  std::strncpy(static_cast<char*>(ptr), text, kVendorTextSize - 1);
  static_cast<char*>(ptr)[kVendorTextSize - 1] = '\0';
  return 1;
}

}  // namespace

VstIntPtr hostCallback(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  const HostState* state = stateFor(effect);
  switch (opcode) {
    case audioMasterVersion:
      return kHostVstVersion;
    case audioMasterGetSampleRate:
      // The rate is truncated to a whole number (44100.0 gives 44100), and is 0 when no state is
      // found.
      return state ? static_cast<VstIntPtr>(state->sampleRate) : 0;
    case audioMasterGetBlockSize:
      return state ? state->blockSize : 0;
    case audioMasterGetVendorString:
      return copyText(ptr, kHostVendor);
    case audioMasterGetProductString:
      return copyText(ptr, kHostProduct);
    case audioMasterGetVendorVersion:
      return kHostVendorVersion;
    case audioMasterWantMidi:
      return 1;
    case audioMasterCanDo: {
      const char* word = static_cast<const char*>(ptr);
      if (word == nullptr) return 0;
      // Only these two words answer 1; any other word gets 0.
      return std::strcmp(word, "sendVstEvents") == 0 || std::strcmp(word, "sendVstMidiEvent") == 0;
    }
    default:
      return 0;
  }
}

// Keeps the earlier pending state so that nested scopes restore it in turn.
ScopedPendingHost::ScopedPendingHost(HostState* state) : previous(pendingHost) {
  pendingHost = state;
}

ScopedPendingHost::~ScopedPendingHost() { pendingHost = previous; }

}  // namespace vstrender
