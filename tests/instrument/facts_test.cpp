// The instrument's facts as the README and hosts' lists state them, written
// out literally: a wrong fact in the code fails here, whatever copies it.
#include <gtest/gtest.h>

#include <string>

#include "instrument_facts.h"
#include "program_bank.h"

namespace quarvine::facts {
namespace {

TEST(Facts, NamesIdentityAndPinsAreThoseHostsList) {
  EXPECT_STREQ(kEffectName, "QuarvineVSTi");
  EXPECT_STREQ(kProductName, "QuarvineVSTi Feedback Loop Instrument");
  EXPECT_STREQ(kVendorName, "Quarvine");
  EXPECT_EQ(kVendorVersion, 1);
  // kUniqueId is checked by its number; the streamed text only shows the tag on failure.
  EXPECT_EQ(kUniqueId, 0x51764662) << "'QvFb'";
  EXPECT_EQ(kNumInputs, 1);
  // The plug-in declares one input but accepts a second once the host connects it.
  EXPECT_EQ(kMaxInputs, 2);
  EXPECT_EQ(kNumOutputs, 2);
}

TEST(Facts, ParametersAreNamedLabelledAndStartAsTheReadmeSays) {
  struct Expected {
    const char* name;
    const char* label;
    float defaultValue;
    const char* symbol;
  };
  // Row order must match the indices kFeedback, kLoopMix and kDryMix checked below.
  const Expected expected[] = {
      {"Feedback", "%", 0.95f, "feedback"},
      {"Loop Mix", "%", 1.0f, "loop_mix"},
      {"Dry Mix", "%", 0.0f, "dry_mix"},
  };
  // The count check is an ASSERT, so the loop never reads past expected if kNumParams changes.
  ASSERT_EQ(kNumParams, 3);
  EXPECT_EQ(kFeedback, 0);
  EXPECT_EQ(kLoopMix, 1);
  EXPECT_EQ(kDryMix, 2);
  for (int index = 0; index < kNumParams; ++index) {
    SCOPED_TRACE(index);
    EXPECT_STREQ(kParameters[index].name, expected[index].name);
    EXPECT_STREQ(kParameters[index].label, expected[index].label);
    // Defaults are compared as exact floats.
    EXPECT_EQ(kParameters[index].defaultValue, expected[index].defaultValue);
    EXPECT_STREQ(kParameters[index].symbol, expected[index].symbol);
  }
}

TEST(Facts, ThirtyTwoProgramsStartAsBasicWithTheDefaults) {
  EXPECT_EQ(kNumPrograms, 32);
  // A default-constructed program is the one every program slot starts as.
  const LooperProgram program;
  EXPECT_STREQ(program.name, "Basic");
  EXPECT_EQ(program.feedback, 0.95f);
  EXPECT_EQ(program.loopMix, 1.0f);
  EXPECT_EQ(program.dryMix, 0.0f);
  // The name is a 24-byte array, which holds at most 23 characters before its terminator.
  EXPECT_EQ(sizeof program.name, 24u);
}

TEST(Facts, TheLv2PluginsKeepTheirUris) {
  // The mono plug-in is entry 0 and the stereo one entry 1. The LV2 tests index this array by
  // input count minus one.
  ASSERT_EQ(std::size(kLv2Plugins), 2u);
  EXPECT_STREQ(kLv2Plugins[0].uri, "urn:quarvine:looper:mono");
  EXPECT_STREQ(kLv2Plugins[0].name, "QuarvineVSTi (mono)");
  EXPECT_STREQ(kLv2Plugins[0].presetUri, "urn:quarvine:looper:mono:basic");
  EXPECT_EQ(kLv2Plugins[0].numInputs, 1);
  EXPECT_STREQ(kLv2Plugins[1].uri, "urn:quarvine:looper:stereo");
  EXPECT_STREQ(kLv2Plugins[1].name, "QuarvineVSTi (stereo)");
  EXPECT_STREQ(kLv2Plugins[1].presetUri, "urn:quarvine:looper:stereo:basic");
  EXPECT_EQ(kLv2Plugins[1].numInputs, 2);
  EXPECT_STREQ(kLv2ProjectUri, "urn:quarvine:looper");
  EXPECT_STREQ(kLv2BundleName, "quarvine.lv2");
}

// The MIDI map as the README's table and the manual pages state it. Every
// other test takes the numbers from the map itself.
TEST(Facts, TheMidiMapIsTheOnePlayersAreTold) {
  EXPECT_EQ(midi::kSustainController, 64);
  // Pedal values up to 64 read as off.
  EXPECT_EQ(midi::kSustainOffMax, 64) << "above 64 records";
  EXPECT_EQ(midi::kLoopSecondsController, 127);
  struct Expected {
    int note;
    const char* name;
  };
  const Expected expected[] = {{36, "clear"},     {48, "reverse"}, {55, "octave"},
                               {72, "jump"},      {75, "mark"},    {82, "fold"},
                               {84, "duplicate"}, {87, "mirror"},  {91, "reverse-mix"}};
  // The size check comes first, so the loop never reads past either array. The rows are ordered by
  // rising note.
  ASSERT_EQ(std::size(midi::kNoteCommands), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(midi::kNoteCommands[i].note, expected[i].note);
    EXPECT_STREQ(midi::kNoteCommands[i].name, expected[i].name);
  }
  // The named constants are checked apart from the table, because other tests play these names.
  EXPECT_EQ(midi::kClearNote, 36);
  EXPECT_EQ(midi::kReverseNote, 48);
  EXPECT_EQ(midi::kOctaveNote, 55);
  EXPECT_EQ(midi::kRecallMarkNote, 72);
  EXPECT_EQ(midi::kSetMarkNote, 75);
  EXPECT_EQ(midi::kFoldNote, 82);
  EXPECT_EQ(midi::kDuplicateNote, 84);
  EXPECT_EQ(midi::kMirrorNote, 87);
  EXPECT_EQ(midi::kReverseMixNote, 91);
}

}  // namespace
}  // namespace quarvine::facts
