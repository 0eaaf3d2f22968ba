// The three parameters. Values are stored exactly as the host sends them,
// whatever their range, in the live value and in the current program.
#include <cstring>

#include "feedback_looper.h"

void FeedbackLooper::setParameter(VstInt32 index, float value) {
  instrument.setParameter(index, value);
}

float FeedbackLooper::getParameter(VstInt32 index) { return instrument.parameter(index); }

void FeedbackLooper::getParameterName(VstInt32 index, char* text) {
  if (facts::isParameter(index)) std::strcpy(text, facts::kParameters[index].name);
}

void FeedbackLooper::getParameterLabel(VstInt32 index, char* label) {
  if (facts::isParameter(index)) std::strcpy(label, facts::kParameters[index].label);
}

void FeedbackLooper::getParameterDisplay(VstInt32 index, char* text) {
  text[0] = 0;
  if (facts::isParameter(index)) float2string(instrument.parameter(index), text);
}
