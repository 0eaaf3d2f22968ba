// Program and bank files saved from and loaded into VST 2 plug-ins that this
// project did not write: Debian's LSP plug-ins keep their programs in chunks,
// the DISTRHO ones as parameter values.
#include <gtest/gtest.h>

#ifdef QUARVINE_SANITIZED
#include <sanitizer/lsan_interface.h>
#endif

#include "plugin.h"
#include "preset_file.h"
#include "preset_io.h"
#include "test_support.h"

namespace vstrender {
namespace {

using testing::TempDir;

constexpr const char* kDelayCompensator = "/usr/lib/vst/lsp-plugins/comp-delay-mono.so";
constexpr const char* kPingPongPan = "/usr/lib/vst/PingPongPan-vst.so";

std::vector<float> parameters(Plugin& plugin) {
  std::vector<float> values;
  for (int i = 0; i < plugin.effect().numParams; ++i) values.push_back(plugin.parameter(i));
  return values;
}

// Sets each parameter to a value of its own, saves a program or bank file
// (by its name), and loads it into a new instance, which must then show what
// the first instance shows once it has its own file back: a plug-in may round
// what it stores to the steps of its parameters.
void expectRoundTrip(const std::string& pluginPath, const std::string& fileName,
                     PresetForm expectedForm) {
#ifdef QUARVINE_SANITIZED
  // What these plug-ins leave allocated is theirs to mend, not the host's.
  __lsan::ScopedDisabler leaksOfThePlugIns;
#endif
  TempDir dir;
  const std::string path = dir.path(fileName);
  std::vector<float> set;
  std::vector<float> saved;
  {
    Plugin plugin(pluginPath);
    for (int i = 0; i < plugin.effect().numParams; ++i)
      plugin.setParameter(
          i, static_cast<float>(i + 1) / static_cast<float>(plugin.effect().numParams + 2));
    set = parameters(plugin);
    TemporaryFile file(path);
    savePreset(plugin, file);
    loadPreset(plugin, path);
    saved = parameters(plugin);
  }
  const PresetFile file = parsePresetFile(testing::readBytes(path));
  EXPECT_EQ(file.form, expectedForm);
  if (expectedForm == PresetForm::kProgramValues) {
    EXPECT_EQ(file.program.parameters, set);
  }
  if (expectedForm == PresetForm::kBankPrograms) {
    ASSERT_LT(static_cast<size_t>(file.currentProgram), file.programs.size());
    EXPECT_EQ(file.programs[static_cast<size_t>(file.currentProgram)].parameters, set);
  }

  Plugin plugin(pluginPath);
  EXPECT_EQ(file.uniqueId, plugin.effect().uniqueID);
  const std::vector<float> defaults = parameters(plugin);
  ASSERT_NE(defaults, saved) << "the test's values must differ from the plug-in's own";
  loadPreset(plugin, path);
  EXPECT_EQ(parameters(plugin), saved);
}

TEST(ThirdPartyPresetTest, LspDelayCompensatorGetsBackItsProgramAndBankChunks) {
  VSTRENDER_REQUIRE_FILE(kDelayCompensator, "lsp-plugins-vst");
  expectRoundTrip(kDelayCompensator, "program.fxp", PresetForm::kProgramChunk);
  expectRoundTrip(kDelayCompensator, "bank.fxb", PresetForm::kBankChunk);
}

TEST(ThirdPartyPresetTest, DistrhoPingPongPanGetsBackItsParameterValuesAsAProgramAndABank) {
  VSTRENDER_REQUIRE_FILE(kPingPongPan, "dpf-plugins-vst");
  expectRoundTrip(kPingPongPan, "program.fxp", PresetForm::kProgramValues);
  expectRoundTrip(kPingPongPan, "bank.fxb", PresetForm::kBankPrograms);
}

}  // namespace
}  // namespace vstrender
