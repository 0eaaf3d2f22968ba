/*
 * Moves presets between files and a running plug-in. Loading parses the file, checks it against
 * the plug-in's effect record with checkFits, and only then sends it in by its form: parameter
 * values between effBeginSetProgram and effEndSetProgram, or a chunk through effSetChunk, with
 * effSetProgram selecting programs for banks. Saving chooses a bank or a program by the
 * destination's extension, and a chunk or values by the plug-in's chunk flag. It then reads the
 * data back from the plug-in and commits the serialized bytes through the temporary file. A file
 * that does not fit is refused before the first dispatch, so it leaves the plug-in untouched.
 */
#include "preset_io.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "file_access.h"
#include "file_extension.h"
#include "preset_file.h"
#include "temporary_file.h"
#include "text.h"
#include "user_error.h"

namespace vstrender {
namespace {

// The chunk index tells the plug-in whether effGetChunk or effSetChunk concerns one program (1) or
// the whole bank (0).
constexpr VstInt32 kProgramChunkIndex = 1;
constexpr VstInt32 kBankChunkIndex = 0;

PresetFile readPresetFile(const std::string& path) {
  return parseWholeFile(path, "preset", parsePresetFile);
}

// A plug-in without programs still has the one that it plays, program 0.
int32_t programCount(const AEffect& effect) { return std::max(effect.numPrograms, 1); }

// A program of values that fits the plug-in: no more values than it has
// parameters, each a finite number.
void checkValues(const PresetProgram& program, const AEffect& effect, const std::string& where) {
  // The cast keeps the unsigned count from wrapping against the signed numParams. Fewer values
  // than parameters pass: 3 values for a 5-parameter plug-in leave parameters 3 and 4 as they
  // were.
  if (static_cast<int64_t>(program.parameters.size()) > effect.numParams) {
    throw UserError(where + " holds " + std::to_string(program.parameters.size()) +
                    " parameter values, but the plug-in has " + std::to_string(effect.numParams) +
                    " parameters");
  }
  for (size_t i = 0; i < program.parameters.size(); ++i) {
    const float value = program.parameters[i];
    // NaN and the infinities are refused; %g prints them as short words such as "nan" or "-inf",
    // which fit the 16 bytes.
    if (std::isfinite(value)) continue;
    char text[16];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    throw UserError(where + " parameter " + std::to_string(i) + " holds " + text +
                    ", not a finite value");
  }
}

void checkFits(const PresetFile& preset, const AEffect& effect, const std::string& path) {
  // The unique id is checked first, so a file for another plug-in is reported as such rather than
  // by its counts.
  if (preset.uniqueId != effect.uniqueID) {
    throw UserError(path + ": belongs to the plug-in with unique id " +
                    fourCharText(preset.uniqueId) + ", not to this one (" +
                    fourCharText(effect.uniqueID) + ")");
  }
  if (isChunk(preset.form) && !(effect.flags & effFlagsProgramChunks)) {
    throw UserError(path + ": holds a " + (isBank(preset.form) ? "bank" : "program") +
                    " chunk, but the plug-in does not take chunks");
  }
  if (preset.form == PresetForm::kProgramValues) checkValues(preset.program, effect, path + ":");
  if (preset.form == PresetForm::kBankPrograms) {
    // programCount lets a bank of one program fit a plug-in that reports no programs.
    if (static_cast<int64_t>(preset.programs.size()) > programCount(effect)) {
      throw UserError(path + ": holds " + std::to_string(preset.programs.size()) +
                      " programs, but the plug-in has " + std::to_string(effect.numPrograms));
    }
    for (size_t i = 0; i < preset.programs.size(); ++i)
      checkValues(preset.programs[i], effect, path + ": program " + std::to_string(i));
  }
  // Both bank forms end by selecting this program, so it must lie in 0 to programCount - 1; with
  // no programs, only 0 passes.
  if (isBank(preset.form) &&
      (preset.currentProgram < 0 || preset.currentProgram >= programCount(effect))) {
    throw UserError(path + ": its current program " + std::to_string(preset.currentProgram) +
                    " is not one of the plug-in's " + std::to_string(effect.numPrograms) +
                    " programs");
  }
}

void setChunk(Plugin& plugin, VstInt32 index, const std::vector<uint8_t>& chunk) {
  // The plug-in takes a pointer to data that it may not change; it gets a copy.
  std::vector<uint8_t> data = chunk;
  plugin.dispatch(effSetChunk, index, static_cast<VstIntPtr>(data.size()), data.data());
}

// Hands the plug-in a zero-terminated char buffer of its own rather than the string's storage.
void setProgramName(Plugin& plugin, const std::string& name) {
  std::vector<char> text(name.begin(), name.end());
  text.push_back('\0');
  plugin.dispatch(effSetProgramName, 0, 0, text.data());
}

// Values go into whatever program the plug-in currently plays; parameters past the file's count
// keep their values.
void loadValues(Plugin& plugin, const PresetProgram& program) {
  plugin.dispatch(effBeginSetProgram);
  for (size_t i = 0; i < program.parameters.size(); ++i)
    plugin.setParameter(static_cast<int>(i), program.parameters[i]);
  setProgramName(plugin, program.name);
  plugin.dispatch(effEndSetProgram);
}

// A plug-in without programs gets no effSetProgram; its one program counts as program 0.
void selectProgram(Plugin& plugin, int32_t program) {
  if (plugin.effect().numPrograms > 0) plugin.dispatch(effSetProgram, 0, program);
}

// effGetChunk returns the size and sets the pointer; a size above what a uint32_t holds is refused
// before any copy.
std::vector<uint8_t> chunk(Plugin& plugin, VstInt32 index, const std::string& path) {
  const char* what = index == kBankChunkIndex ? "bank" : "program";
  void* data = nullptr;
  const VstIntPtr size = plugin.dispatch(effGetChunk, index, 0, &data);
  if (size <= 0 || data == nullptr)
    throw UserError(path + ": the plug-in gave no " + what + " chunk");
  if (static_cast<uint64_t>(size) > std::numeric_limits<uint32_t>::max()) {
    throw UserError(path + ": the plug-in's " + what + " chunk of " + std::to_string(size) +
                    " bytes is too large for a " + what + " file");
  }
  // The data belongs to the plug-in and lasts only until its next request.
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

// Parameters are read in index order, so parameters[i] is parameter i, numbered as setParameter
// expects when the file is loaded again.
PresetProgram currentValues(Plugin& plugin) {
  PresetProgram program{plugin.text(effGetProgramName), {}};
  for (int i = 0; i < plugin.effect().numParams; ++i)
    program.parameters.push_back(plugin.parameter(i));
  return program;
}

}  // namespace

void loadPreset(Plugin& plugin, const std::string& path) {
  const PresetFile preset = readPresetFile(path);
  checkFits(preset, plugin.effect(), path);
  switch (preset.form) {
    case PresetForm::kProgramValues:
      loadValues(plugin, preset.program);
      break;
    case PresetForm::kProgramChunk:
      plugin.dispatch(effBeginSetProgram);
      setChunk(plugin, kProgramChunkIndex, preset.chunk);
      setProgramName(plugin, preset.program.name);
      plugin.dispatch(effEndSetProgram);
      break;
    case PresetForm::kBankPrograms:
      // A three-program bank with current program 1 selects and fills 0, 1 and 2, then selects 1
      // again.
      for (size_t i = 0; i < preset.programs.size(); ++i) {
        selectProgram(plugin, static_cast<int32_t>(i));
        loadValues(plugin, preset.programs[i]);
      }
      selectProgram(plugin, preset.currentProgram);
      break;
    // The bank chunk carries every program at once, so there is no begin or end of a program
    // around it.
    case PresetForm::kBankChunk:
      setChunk(plugin, kBankChunkIndex, preset.chunk);
      selectProgram(plugin, preset.currentProgram);
      break;
  }
}

void savePreset(Plugin& plugin, TemporaryFile& file) {
  // The destination, not the temporary name, decides the form and names the file in messages.
  const std::string& path = file.destination();
  const AEffect& effect = plugin.effect();
  const bool chunks = (effect.flags & effFlagsProgramChunks) != 0;
  PresetFile preset;
  preset.uniqueId = effect.uniqueID;
  preset.pluginVersion = effect.version;
  // lowerExtension makes ".FXB" and ".fxb" both save a bank.
  if (lowerExtension(path) == "fxb") {
    // Read before anything else, because the values loop below changes the selected program.
    const auto current = static_cast<int32_t>(plugin.dispatch(effGetProgram));
    preset.currentProgram = current;
    if (chunks) {
      preset.form = PresetForm::kBankChunk;
      preset.chunk = chunk(plugin, kBankChunkIndex, path);
      // A bank chunk records the number of programs, at least 1 as in programCount.
      preset.chunkCount = programCount(effect);
    } else {
      // Values are read from the program the plug-in plays, so each program
      // is selected in turn, and the current one again at the end.
      preset.form = PresetForm::kBankPrograms;
      // With no programs, this runs once, selects nothing, and reads the one program the plug-in
      // plays.
      for (int32_t program = 0; program < programCount(effect); ++program) {
        selectProgram(plugin, program);
        preset.programs.push_back(currentValues(plugin));
      }
      selectProgram(plugin, current);
    }
  } else if (chunks) {
    preset.form = PresetForm::kProgramChunk;
    preset.program.name = plugin.text(effGetProgramName);
    preset.chunk = chunk(plugin, kProgramChunkIndex, path);
    // A program chunk records the plug-in's parameter count instead.
    preset.chunkCount = effect.numParams;
  } else {
    preset.program = currentValues(plugin);
  }
  writeAndCommit(file, serializePresetFile(preset));
}

}  // namespace vstrender
