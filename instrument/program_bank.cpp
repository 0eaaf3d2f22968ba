/*
 * Selects, names and copies the bank's programs, checking each number with isProgram before it
 * indexes the array, so a number outside the bank changes nothing.
 */
#include "program_bank.h"

#include <cstring>

namespace quarvine {

LooperProgram::LooperProgram() {
  static_assert(sizeof facts::kDefaultProgramName <= facts::kProgramNameSize);
  std::memcpy(name, facts::kDefaultProgramName, sizeof facts::kDefaultProgramName);
}

bool ProgramBank::select(int32_t number) {
  if (!isProgram(number)) return false;
  currentNumber = number;
  return true;
}

const char* ProgramBank::name(int32_t number) const {
  return isProgram(number) ? programs[static_cast<std::size_t>(number)].name : nullptr;
}

void ProgramBank::renameCurrent(const char* newName) {
  char* stored = currentProgram().name;
  std::strncpy(stored, newName, facts::kProgramNameSize - 1);
  // strncpy writes no terminating zero when the new name has 23 or more characters, so the last
  // byte is set here, whatever the new name's length.
  stored[facts::kProgramNameSize - 1] = 0;
}

bool ProgramBank::copyCurrentTo(int32_t destination) {
  if (!isProgram(destination)) return false;
  programs[static_cast<std::size_t>(destination)] = currentProgram();
  return true;
}

}  // namespace quarvine
