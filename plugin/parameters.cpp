// The three parameters. Values are stored exactly as the host sends them,
// whatever their range, in the live field and in the current program.
#include <cstring>

#include "feedback_looper.h"

namespace {

bool isParameter(VstInt32 index) { return index >= 0 && index < kNumParams; }

}  // namespace

void FeedbackLooper::setParameter(VstInt32 index, float value) {
  LooperProgram& program = programs[curProgram];
  switch (index) {
    case kFeedback:
      program.feedback = value;
      feedback.store(value, kRelaxed);
      break;
    case kLoopMix:
      program.loopMix = value;
      loopMix.store(value, kRelaxed);
      break;
    case kDryMix:
      program.dryMix = value;
      dryMix.store(value, kRelaxed);
      break;
    default:
      break;
  }
}

float FeedbackLooper::getParameter(VstInt32 index) {
  switch (index) {
    case kFeedback:
      return feedback.load(kRelaxed);
    case kLoopMix:
      return loopMix.load(kRelaxed);
    case kDryMix:
      return dryMix.load(kRelaxed);
    default:
      return 0.0f;
  }
}

void FeedbackLooper::getParameterName(VstInt32 index, char* text) {
  if (isParameter(index)) std::strcpy(text, facts::kParameters[index].name);
}

void FeedbackLooper::getParameterLabel(VstInt32 index, char* label) {
  if (isParameter(index)) std::strcpy(label, facts::kParameters[index].label);
}

void FeedbackLooper::getParameterDisplay(VstInt32 index, char* text) {
  text[0] = 0;
  if (isParameter(index)) float2string(getParameter(index), text);
}
