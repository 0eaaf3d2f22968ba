// The bank of programs: each holds the three parameter values and a name.
// It lives in the instrument itself, so it is there whenever the
// instrument is.
#pragma once

#include <array>
#include <cstdint>

#include "instrument_facts.h"

namespace quarvine {

// One program of the bank, all defaults at first.
struct LooperProgram {
  float feedback = facts::kParameters[facts::kFeedback].defaultValue;
  float loopMix = facts::kParameters[facts::kLoopMix].defaultValue;
  float dryMix = facts::kParameters[facts::kDryMix].defaultValue;
  char name[facts::kProgramNameSize] = {};

  LooperProgram();

  // The value of parameter `index`, which must be a parameter's.
  float& value(int32_t index) { return this->*kValues[index]; }
  float value(int32_t index) const { return this->*kValues[index]; }

 private:
  static constexpr float LooperProgram::*kValues[facts::kNumParams] = {
      &LooperProgram::feedback, &LooperProgram::loopMix, &LooperProgram::dryMix};
};

class ProgramBank {
 public:
  // Numbers outside 0 to kNumPrograms - 1, negative ones too, name no
  // program: operations given one change nothing and answer false or null.
  static constexpr bool isProgram(int32_t number) {
    return number >= 0 && number < facts::kNumPrograms;
  }

  int32_t current() const { return currentNumber; }
  const LooperProgram& currentProgram() const {
    return programs[static_cast<std::size_t>(currentNumber)];
  }
  LooperProgram& currentProgram() { return programs[static_cast<std::size_t>(currentNumber)]; }

  bool select(int32_t number);
  // The name of any program, or null for a number outside the bank.
  const char* name(int32_t number) const;
  // A longer name is cut to the 23 characters a program holds.
  void renameCurrent(const char* newName);
  // The whole current program, values and every byte of its name, over
  // another; the current program stays current.
  bool copyCurrentTo(int32_t destination);

 private:
  std::array<LooperProgram, facts::kNumPrograms> programs{};
  int32_t currentNumber = 0;
};

}  // namespace quarvine
