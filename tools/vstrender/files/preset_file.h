// VST 2 program (.fxp) and bank (.fxb) files: big-endian records that hold
// either parameter values or a chunk of the plug-in's own data, marked with
// the unique id of the plug-in they belong to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vstrender {

enum class PresetForm {
  kProgramValues,  // 'FxCk': one program's parameter values
  kProgramChunk,   // 'FPCh': one program as the plug-in's chunk
  kBankPrograms,   // 'FxBk': a program of values for each program of the plug-in
  kBankChunk,      // 'FBCh': the whole bank as the plug-in's chunk
};

// The name field holds 28 bytes; a name is written with at most 27
// characters so that it always ends in a zero.
constexpr size_t kPresetNameBytes = 28;

struct PresetProgram {
  std::string name;
  std::vector<float> parameters;
};

struct PresetFile {
  PresetForm form = PresetForm::kProgramValues;
  int32_t uniqueId = 0;
  int32_t pluginVersion = 0;
  // The program forms: the program's name, and its values unless it is a chunk.
  PresetProgram program;
  // The chunk forms: the plug-in's data, and the count that the file records
  // beside it (the plug-in's parameters for a program, programs for a bank).
  std::vector<uint8_t> chunk;
  int32_t chunkCount = 0;
  // The bank forms. Banks of the first format version have no current program
  // and read as program 0.
  std::vector<PresetProgram> programs;
  int32_t currentProgram = 0;
};

bool isBank(PresetForm form);
bool isChunk(PresetForm form);

// Throws std::runtime_error with a one-line description of the first fault.
// Every size in the file must agree with the bytes that it holds.
PresetFile parsePresetFile(const std::vector<uint8_t>& bytes);

// Banks are written in the second format version, with the current program.
std::vector<uint8_t> serializePresetFile(const PresetFile& preset);

}  // namespace vstrender
