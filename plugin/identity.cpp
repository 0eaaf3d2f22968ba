// What the instrument tells a host about itself.
#include <cstdio>
#include <cstring>

#include "capability_words.h"
#include "feedback_looper.h"

using facts::kEffectName;
using facts::kProductName;
using facts::kVendorName;
using facts::kVendorVersion;

bool FeedbackLooper::getEffectName(char* name) {
  std::strcpy(name, kEffectName);
  return true;
}

bool FeedbackLooper::getVendorString(char* text) {
  std::strcpy(text, kVendorName);
  return true;
}

bool FeedbackLooper::getProductString(char* text) {
  std::strcpy(text, kProductName);
  return true;
}

VstInt32 FeedbackLooper::getVendorVersion() { return kVendorVersion; }

// Only the label text with its zero and the flags are written; the rest of
// the host's record stays as the host left it. A negative pin index is no
// output of this instrument and is answered like one past the last.
bool FeedbackLooper::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
  if (index < 0 || index >= facts::kNumOutputs) return false;
  // "Vstx 1" and "Vstx 2": the labels hosts of old show for an instrument's
  // outputs, kept so that sessions saved with them still match.
  std::snprintf(properties->label, sizeof properties->label, "Vstx %1d", index + 1);
  properties->flags = kVstPinIsActive | kVstPinIsStereo;
  return true;
}

// Whole words, case and all; never 0, which hosts read as "does not know".
VstInt32 FeedbackLooper::canDo(char* text) {
  if (std::strcmp(text, kCanDoReceiveVstEvents) == 0) return 1;
  if (std::strcmp(text, kCanDoReceiveVstMidiEvent) == 0) return 1;
  return -1;
}
