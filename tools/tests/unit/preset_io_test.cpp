// Program and bank files with a plug-in that declares no programs: it still
// has the one that it plays.
#include "preset_io.h"

#include <gtest/gtest.h>

#include "plugin.h"
#include "preset_file.h"
#include "test_support.h"

namespace vstrender {
namespace {

TEST(PresetIoTest, APlugInWithoutProgramsSavesTheOneItPlaysAsABankOfOneAndGetsItBack) {
  testing::TempDir dir;
  const std::string path = dir.path("bank.fxb");
  {
    Plugin saved(PROBE_WITHOUT_PROGRAMS_PLUGIN);
    ASSERT_EQ(saved.effect().numPrograms, 0);
    saved.setParameter(0, 0.25f);
    saved.setParameter(1, 0.75f);
    TemporaryFile file(path);
    savePreset(saved, file);
  }
  const PresetFile file = parsePresetFile(testing::readBytes(path));
  EXPECT_EQ(file.form, PresetForm::kBankPrograms);
  ASSERT_EQ(file.programs.size(), 1u);
  EXPECT_EQ(file.programs[0].parameters, (std::vector<float>{0.25f, 0.75f}));
  EXPECT_EQ(file.currentProgram, 0);

  Plugin loaded(PROBE_WITHOUT_PROGRAMS_PLUGIN);
  loadPreset(loaded, path);
  EXPECT_EQ(loaded.parameter(0), 0.25f);
  EXPECT_EQ(loaded.parameter(1), 0.75f);
}

}  // namespace
}  // namespace vstrender
