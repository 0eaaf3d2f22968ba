// QuarvineVSTi's programs through program and bank files: it keeps its
// programs as parameter values and names, in a bank of 32.
#include <gtest/gtest.h>

#include <array>

#include "plugin.h"
#include "preset_file.h"
#include "preset_io.h"
#include "test_support.h"
#include "user_error.h"

namespace vstrender {
namespace {

using testing::TempDir;

// QuarvineVSTi's bank size, which the bank tests and the error messages rely on.
constexpr int kPrograms = 32;
// One value for each of the plug-in's three parameters. None of them is a default, so the tests
// can tell a load from no load.
constexpr std::array<float, 3> kValues = {0.3f, 0.7f, 0.125f};

// Reads parameters 0 to 2 of whichever program is selected now.
std::array<float, 3> parameters(Plugin& plugin) {
  return {plugin.parameter(0), plugin.parameter(1), plugin.parameter(2)};
}

// Reads any program's name by index without changing the selected program.
std::string programName(Plugin& plugin, int program) {
  return plugin.text(effGetProgramNameIndexed, program);
}

TEST(QuarvinePresetTest, AProgramSavedFromOneInstanceLoadsIntoTheSameProgramOfAnother) {
  TempDir dir;
  const std::string path = dir.path("slow fade.fxp");
  {
    Plugin saved(QUARVINE_PLUGIN);
    // With effSetProgram, the value argument (5) is the program number to select.
    saved.dispatch(effSetProgram, 0, 5);
    for (int i = 0; i < 3; ++i) saved.setParameter(i, kValues[static_cast<size_t>(i)]);
    char name[] = "Slow Fade";
    saved.dispatch(effSetProgramName, 0, 0, name);
    TemporaryFile file(path);
    savePreset(saved, file);
  }
  // The directory holds only the named file, with nothing else left beside it.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"slow fade.fxp"});
  const PresetFile file = parsePresetFile(testing::readBytes(path));
  EXPECT_EQ(file.form, PresetForm::kProgramValues);
  EXPECT_EQ(file.program.name, "Slow Fade");

  Plugin loaded(QUARVINE_PLUGIN);
  EXPECT_EQ(file.uniqueId, loaded.effect().uniqueID);
  EXPECT_EQ(file.pluginVersion, loaded.effect().version);
  const std::array<float, 3> defaults = parameters(loaded);
  // The file was saved from program 5 but loads into program 2, the one selected now: a program
  // file does not choose the program it goes into.
  loaded.dispatch(effSetProgram, 0, 2);
  loadPreset(loaded, path);
  EXPECT_EQ(parameters(loaded), kValues);
  EXPECT_EQ(loaded.text(effGetProgramName), "Slow Fade");
  EXPECT_EQ(programName(loaded, 2), "Slow Fade");
  // Only the selected program took the file.
  loaded.dispatch(effSetProgram, 0, 0);
  EXPECT_EQ(parameters(loaded), defaults);
  EXPECT_EQ(programName(loaded, 0), "Basic");
}

// Builds a bank in memory with values step, 0.5 + step and 0.25 - step, where step = i / 64. For
// example, program 2 holds 0.03125, 0.53125 and 0.21875.
PresetFile bankFor(const Plugin& plugin, size_t programs, int32_t current) {
  PresetFile bank;
  bank.form = PresetForm::kBankPrograms;
  bank.uniqueId = plugin.effect().uniqueID;
  bank.currentProgram = current;
  for (size_t i = 0; i < programs; ++i) {
    const float step = static_cast<float>(i) / 64.0f;
    bank.programs.push_back({"Program " + std::to_string(i), {step, 0.5f + step, 0.25f - step}});
  }
  return bank;
}

TEST(QuarvinePresetTest, ABankFillsTheProgramsFromTheFirstAndSelectsItsCurrentOne) {
  TempDir dir;
  const std::string path = dir.path("bank.fxb");
  Plugin plugin(QUARVINE_PLUGIN);
  // Three programs with program 1 marked current.
  const PresetFile bank = bankFor(plugin, 3, 1);
  testing::writeBytes(path, serializePresetFile(bank));

  loadPreset(plugin, path);
  EXPECT_EQ(plugin.dispatch(effGetProgram), 1);
  EXPECT_EQ(plugin.text(effGetProgramName), "Program 1");
  for (int i = 0; i < 3; ++i) {
    plugin.dispatch(effSetProgram, 0, i);
    const PresetProgram& program = bank.programs[static_cast<size_t>(i)];
    const std::vector<float>& values = program.parameters;
    EXPECT_EQ(parameters(plugin), (std::array<float, 3>{values[0], values[1], values[2]})) << i;
    EXPECT_EQ(programName(plugin, i), program.name);
  }
  // The bank had only three programs, so program 3 keeps its default name.
  EXPECT_EQ(programName(plugin, 3), "Basic");
}

TEST(QuarvinePresetTest, ABankSavedFromOneInstanceGivesAnotherEveryProgramAndTheCurrentOne) {
  TempDir dir;
  // The suffix is matched in any case.
  const std::string path = dir.path("set list.FXB");
  Plugin saved(QUARVINE_PLUGIN);
  // Programs 0, 7 and 31 are changed. Program 7, for instance, gets 0.3 - 0.109375, 0.7 -
  // 0.0546875 and 0.125 - 0.109375 / 3.
  for (int program : {0, 7, 31}) {
    saved.dispatch(effSetProgram, 0, program);
    const float step = static_cast<float>(program) / 64.0f;
    for (int i = 0; i < 3; ++i)
      saved.setParameter(i, kValues[static_cast<size_t>(i)] - step / static_cast<float>(i + 1));
    std::string name = "Song " + std::to_string(program);
    saved.dispatch(effSetProgramName, 0, 0, name.data());
  }
  // Program 7 is selected before saving, so the bank must record 7 as its current program.
  saved.dispatch(effSetProgram, 0, 7);
  const std::array<float, 3> playing = parameters(saved);
  TemporaryFile output(path);
  savePreset(saved, output);
  // Saving reads each program, and leaves the current one playing.
  EXPECT_EQ(saved.dispatch(effGetProgram), 7);
  EXPECT_EQ(parameters(saved), playing);

  const PresetFile file = parsePresetFile(testing::readBytes(path));
  EXPECT_EQ(file.form, PresetForm::kBankPrograms);
  // The saved bank holds all 32 programs, not just the three that were edited.
  EXPECT_EQ(file.programs.size(), static_cast<size_t>(kPrograms));
  EXPECT_EQ(file.currentProgram, 7);

  Plugin loaded(QUARVINE_PLUGIN);
  loadPreset(loaded, path);
  EXPECT_EQ(loaded.dispatch(effGetProgram), 7);
  // Each program is selected in both instances in turn, so the loaded one matches the saved one in
  // every slot.
  for (int program = 0; program < kPrograms; ++program) {
    saved.dispatch(effSetProgram, 0, program);
    loaded.dispatch(effSetProgram, 0, program);
    EXPECT_EQ(parameters(loaded), parameters(saved)) << program;
    EXPECT_EQ(programName(loaded, program), programName(saved, program)) << program;
  }
  EXPECT_EQ(programName(loaded, 31), "Song 31");
}

TEST(QuarvinePresetTest, FilesThatDoNotFitAreRefusedBeforeTheyChangeAnything) {
  TempDir dir;
  Plugin plugin(QUARVINE_PLUGIN);
  const int32_t id = plugin.effect().uniqueID;

  PresetFile otherPlugin;
  // Flipping the lowest bit gives an id that differs from the plug-in's own.
  otherPlugin.uniqueId = id ^ 1;
  otherPlugin.program.parameters = {0.5f};
  PresetFile chunk;
  chunk.form = PresetForm::kProgramChunk;
  chunk.uniqueId = id;
  chunk.chunk = {1, 2, 3};
  PresetFile bankChunk = chunk;
  bankChunk.form = PresetForm::kBankChunk;
  PresetFile fourValues;
  fourValues.uniqueId = id;
  fourValues.program.parameters = {0.5f, 0.5f, 0.5f, 0.5f};
  // The second program is at fault; the first must not reach the plug-in either.
  PresetFile badSecondProgram = bankFor(plugin, 2, 0);
  badSecondProgram.programs[1].parameters.push_back(0.0f);
  // One program more than the plug-in holds.
  const PresetFile tooManyPrograms = bankFor(plugin, kPrograms + 1, 0);
  // The current program is 32, one past the last valid index of 31.
  const PresetFile currentOutside = bankFor(plugin, 2, kPrograms);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"other.fxp", serializePresetFile(otherPlugin), "belongs to the plug-in with unique id"},
      {"chunk.fxp", serializePresetFile(chunk),
       "holds a program chunk, but the plug-in does not take chunks"},
      {"chunk.fxb", serializePresetFile(bankChunk),
       "holds a bank chunk, but the plug-in does not take chunks"},
      {"four.fxp", serializePresetFile(fourValues),
       "holds 4 parameter values, but the plug-in has 3 parameters"},
      {"bad second.fxb", serializePresetFile(badSecondProgram),
       ": program 1 holds 4 parameter values, but the plug-in has 3 parameters"},
      {"33.fxb", serializePresetFile(tooManyPrograms), "holds 33 programs, but the plug-in has 32"},
      {"current.fxb", serializePresetFile(currentOutside),
       "its current program 32 is not one of the plug-in's 32 programs"},
      {"cut.fxp", std::vector<uint8_t>(8, 0), "not a VST preset"},
  };
  // Taken before any case, so each refused file can be checked to have changed nothing.
  const std::array<float, 3> before = parameters(plugin);
  for (const Case& c : cases) {
    const std::string path = dir.path(c.name);
    testing::writeBytes(path, c.bytes);
    try {
      loadPreset(plugin, path);
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const UserError& e) {
      // Each message must begin with the file's path followed by ": ".
      EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // A refused file leaves program 0 selected, with its values and the name "Basic" unchanged.
    EXPECT_EQ(parameters(plugin), before) << c.name;
    EXPECT_EQ(plugin.dispatch(effGetProgram), 0) << c.name;
    EXPECT_EQ(programName(plugin, 0), "Basic") << c.name;
  }
  EXPECT_THROW(loadPreset(plugin, dir.path("missing.fxp")), UserError);
  // A directory given as the preset path is refused too.
  EXPECT_THROW(loadPreset(plugin, dir.root()), UserError);
}

TEST(QuarvinePresetTest, ASaveThatCannotBeWrittenNamesTheFileAndLeavesNothingBehind) {
  TempDir dir;
  Plugin plugin(QUARVINE_PLUGIN);
  // The folder does not exist, so the file cannot be created there.
  const std::string path = dir.path("no such folder/program.fxp");
  try {
    TemporaryFile file(path);
    savePreset(plugin, file);
    ADD_FAILURE() << "saved";
  } catch (const UserError& e) {
    // The error starts with the path and "cannot write".
    EXPECT_EQ(std::string(e.what()).rfind(path + ": cannot write", 0), 0u) << e.what();
  }
  // The failed save left no file in the directory, not even a partial one.
  EXPECT_TRUE(dir.entries().empty());
}

// Through the command line: a program saved after one render, loaded
// before the next, comes out of it as the same file.
TEST(QuarvinePresetTest, ARenderLoadsAndSavesPresetFiles) {
  TempDir dir;
  // Each render writes 0.1 seconds to out.wav; the extra arguments are appended after the fixed
  // ones.
  const auto render = [&](std::vector<std::string> extra) {
    std::vector<std::string> arguments = {
        VSTRENDER_BINARY, QUARVINE_PLUGIN, "--length", "0.1", "-o", dir.path("out.wav")};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return testing::runProcess(arguments);
  };
  testing::ProcessResult result = render({"--program", "4", "-p", "Dry Mix=0.5", "-p",
                                          "Feedback=0.25", "--save-preset", dir.path("saved.fxp")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  result = render({"--preset", dir.path("saved.fxp"), "--save-preset", dir.path("again.fxp")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Loading the saved program and saving it again gives a byte-identical file.
  EXPECT_EQ(testing::readBytes(dir.path("again.fxp")), testing::readBytes(dir.path("saved.fxp")));
  const PresetFile saved = parsePresetFile(testing::readBytes(dir.path("saved.fxp")));
  // Feedback's 0.25 lands at index 0 and Dry Mix's 0.5 at index 2, while index 1 holds 1.0.
  EXPECT_EQ(saved.program.parameters, (std::vector<float>{0.25f, 1.0f, 0.5f}));

  // A bank the same way: saved after one render, loaded before the next.
  result = render({"--program", "4", "-p", "Dry Mix=0.5", "--save-preset", dir.path("saved.fxb")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  result = render({"--preset", dir.path("saved.fxb"), "--save-preset", dir.path("again.fxb")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(testing::readBytes(dir.path("again.fxb")), testing::readBytes(dir.path("saved.fxb")));
  const PresetFile bank = parsePresetFile(testing::readBytes(dir.path("saved.fxb")));
  // The bank records program 4 as current, and program 4 holds Dry Mix's 0.5 at index 2.
  EXPECT_EQ(bank.currentProgram, 4);
  EXPECT_EQ(bank.programs[4].parameters[2], 0.5f);
}

}  // namespace
}  // namespace vstrender
