// The bank of programs as a host selects, names, lists and copies them.
#include <cstring>

#include "feedback_looper.h"

// The base's curProgram, which the host reads back, follows the bank's.
void FeedbackLooper::setProgram(VstInt32 program) {
  if (instrument.selectProgram(program)) curProgram = program;
}

void FeedbackLooper::setProgramName(char* name) { instrument.renameProgram(name); }

void FeedbackLooper::getProgramName(char* name) {
  std::strcpy(name, instrument.programs().currentProgram().name);
}

bool FeedbackLooper::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
  const char* name = instrument.programs().name(index);
  if (name == nullptr) return false;
  std::strcpy(text, name);
  return true;
}

bool FeedbackLooper::copyProgram(VstInt32 destination) {
  return instrument.copyProgram(destination);
}
