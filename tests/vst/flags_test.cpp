// The flag setters and the setters of the record's plain fields: each changes
// exactly its own bit or field.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "../support/fake_host.h"
#include "test_effect.h"
#include "vst_calls.h"

namespace {

// Each setter is paired with the single flag bit it is expected to own, so one loop can test all
// of them.
struct FlagSetter {
  const char* name;
  std::function<void(TestEffect&, bool)> set;
  VstInt32 bit;
};

// There are nine entries. The test below that sets all of them expects exactly nine bits.
const FlagSetter kFlagSetters[] = {
    {"hasClip", [](TestEffect& e, bool on) { e.hasClip(on); }, effFlagsHasClip},
    {"hasVu", [](TestEffect& e, bool on) { e.hasVu(on); }, effFlagsHasVu},
    {"canMono", [](TestEffect& e, bool on) { e.canMono(on); }, effFlagsCanMono},
    {"canProcessReplacing", [](TestEffect& e, bool on) { e.canProcessReplacing(on); },
     effFlagsCanReplacing},
    {"programsAreChunks", [](TestEffect& e, bool on) { e.programsAreChunks(on); },
     effFlagsProgramChunks},
    {"isSynth", [](TestEffect& e, bool on) { e.isSynth(on); }, effFlagsIsSynth},
    {"noTail", [](TestEffect& e, bool on) { e.noTail(on); }, effFlagsNoSoundInStop},
    {"wantAsyncOperation", [](TestEffect& e, bool on) { e.wantAsyncOperation(on); },
     effFlagsExtIsAsync},
    {"hasExternalBuffer", [](TestEffect& e, bool on) { e.hasExternalBuffer(on); },
     effFlagsExtHasBuffer},
};

TEST(FlagSetters, EachSetsAndClearsOnlyItsOwnBit) {
  for (const FlagSetter& setter : kFlagSetters) {
    SCOPED_TRACE(setter.name);
    // Each setter gets a fresh effect, whose flags start at 0 as the record test shows, so the
    // first check sees only this setter's bit.
    TestEffect effect;
    // A reference into the record, so every later read sees the flags as they are after the latest
    // call.
    const VstInt32& flags = effect.getAeffect()->flags;

    setter.set(effect, true);
    EXPECT_EQ(flags, setter.bit);
    setter.set(effect, false);
    EXPECT_EQ(flags, 0);

    // With every bit set, clearing this one and setting it again must leave the other eight as
    // they were.
    for (const FlagSetter& other : kFlagSetters) other.set(effect, true);
    const VstInt32 all = flags;
    setter.set(effect, false);
    EXPECT_EQ(flags, all & ~setter.bit);
    setter.set(effect, true);
    EXPECT_EQ(flags, all);
  }
}

// The bits as hosts read them from the record, written out.
TEST(FlagSetters, AllTogetherSetNoBitBeyondTheNineKnownOnes) {
  TestEffect effect;
  for (const FlagSetter& setter : kFlagSetters) setter.set(effect, true);
  // The values 1, 64 and 128 are missing from the expected mask: no setter in the table touches
  // those bits.
  EXPECT_EQ(effect.getAeffect()->flags, 2 | 4 | 8 | 16 | 32 | 256 | 512 | 1024 | 2048);
}

// What a host reads back: the category it asks for follows the synth flag.
TEST(FlagSetters, SynthFlagDecidesThePlugCategoryAndAsksTheHostNothing) {
  FakeHost::reset(1);
  TestEffect effect(FakeHost::callback);
  AEffect* record = effect.getAeffect();
  EXPECT_EQ(dispatch(record, effGetPlugCategory), kPlugCategUnknown);
  effect.isSynth(true);
  EXPECT_EQ(dispatch(record, effGetPlugCategory), kPlugCategSynth);
  effect.isSynth(false);
  EXPECT_EQ(dispatch(record, effGetPlugCategory), kPlugCategUnknown);
  EXPECT_TRUE(FakeHost::requests.empty());
}

// Holds a pointer to a member of AEffect, so one loop can read and restore whichever field the
// setter is meant to write.
struct FieldSetter {
  const char* name;
  std::function<void(TestEffect&, VstInt32)> set;
  VstInt32 AEffect::*field;
};

TEST(FieldSetters, EachStoresIntoItsFieldAndChangesNothingElse) {
  const FieldSetter setters[] = {
      {"setUniqueID", [](TestEffect& e, VstInt32 v) { e.setUniqueID(v); }, &AEffect::uniqueID},
      {"setNumInputs", [](TestEffect& e, VstInt32 v) { e.setNumInputs(v); }, &AEffect::numInputs},
      {"setNumOutputs", [](TestEffect& e, VstInt32 v) { e.setNumOutputs(v); },
       &AEffect::numOutputs},
      {"setRealtimeQualities", [](TestEffect& e, VstInt32 v) { e.setRealtimeQualities(v); },
       &AEffect::realQualities},
      {"setOfflineQualities", [](TestEffect& e, VstInt32 v) { e.setOfflineQualities(v); },
       &AEffect::offQualities},
      {"setInitialDelay", [](TestEffect& e, VstInt32 v) { e.setInitialDelay(v); },
       &AEffect::initialDelay},
  };
  for (const FieldSetter& setter : setters) {
    SCOPED_TRACE(setter.name);
    TestEffect effect;
    AEffect& record = *effect.getAeffect();
    // A byte copy of the whole record is taken before the setter runs.
    AEffect before;
    std::memcpy(&before, &record, sizeof record);

    // A negative value that none of these fields hold after construction, so the check below
    // cannot pass on a default.
    setter.set(effect, -123456);

    EXPECT_EQ(record.*setter.field, -123456);
    // Putting the old value back into the field makes memcmp compare every other byte, so a write
    // to any neighbouring field fails the test.
    record.*setter.field = before.*setter.field;
    EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
  }
}

}  // namespace
