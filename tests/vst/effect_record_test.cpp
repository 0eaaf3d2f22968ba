// The record that the host holds: what the constructor writes into it, and
// how its five entries reach the instance's operations.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "../support/fake_host.h"
#include "test_effect.h"

namespace {

// The instance is built with placement new over bytes all set to 0xA5, so a field the constructor
// forgot would read back as that fill pattern and not as a chance zero. The test checks every
// field of the record, including all 60 bytes of future.
TEST(EffectRecord, ConstructorWritesEveryFieldWhateverTheMemoryHeld) {
  FakeHost::reset();
  alignas(TestEffect) unsigned char storage[sizeof(TestEffect)];
  std::memset(storage, 0xA5, sizeof storage);
  auto* effect = new (storage) TestEffect(FakeHost::callback, 5, 7);
  const AEffect& record = *effect->getAeffect();

  EXPECT_EQ(record.magic, 0x56737450);
  EXPECT_NE(record.dispatcher, nullptr);
  EXPECT_NE(record.process, nullptr);
  EXPECT_NE(record.setParameter, nullptr);
  EXPECT_NE(record.getParameter, nullptr);
  EXPECT_NE(record.processReplacing, nullptr);
  EXPECT_EQ(record.numPrograms, 5);
  EXPECT_EQ(record.numParams, 7);
  // One input and two outputs are not taken from the arguments; the constructor sets them itself.
  EXPECT_EQ(record.numInputs, 1);
  EXPECT_EQ(record.numOutputs, 2);
  EXPECT_EQ(record.flags, 0);
  EXPECT_EQ(record.resvd1, 0);
  EXPECT_EQ(record.resvd2, 0);
  EXPECT_EQ(record.initialDelay, 0);
  EXPECT_EQ(record.realQualities, 0);
  EXPECT_EQ(record.offQualities, 0);
  EXPECT_EQ(record.ioRatio, 1.0f);
  // The record must point back at the AudioEffect base of the instance, so the expected pointer is
  // cast to that base before the comparison.
  EXPECT_EQ(record.object, static_cast<AudioEffect*>(effect));
  EXPECT_EQ(record.user, nullptr);
  EXPECT_EQ(record.uniqueID, 0x4E6F4566);
  EXPECT_EQ(record.version, 1);
  EXPECT_EQ(std::vector<char>(record.future, record.future + sizeof record.future),
            std::vector<char>(60, 0));

  EXPECT_EQ(effect->getSampleRate(), 44100.0f);
  EXPECT_EQ(effect->getBlockSize(), 1024);
  EXPECT_EQ(effect->getProgram(), 0);
  // FakeHost::reset cleared the request list above, so an empty list here means construction sent
  // no request through the callback.
  EXPECT_TRUE(FakeHost::requests.empty()) << "the constructor calls nobody";
  // Placement new over stack storage needs an explicit destructor call and no delete.
  effect->~TestEffect();
}

// Records, in one list that outlives the instance, every operation that the
// entries reach, with its arguments.
class EntrySpy : public TestEffect {
 public:
  // The log is static so it outlives the instance: the destructor writes "destroyed" into it after
  // effClose has deleted the spy.
  static inline std::vector<std::string> log;
  // These addresses are never dereferenced; channels() only compares against them to show that the
  // entry passed the host's buffers on unchanged.
  static inline float** const kInputs = reinterpret_cast<float**>(0x1000);
  static inline float** const kOutputs = reinterpret_cast<float**>(0x2000);

  ~EntrySpy() override { log.push_back("destroyed"); }

  void process(float** inputs, float** outputs, VstInt32 frames) override {
    log.push_back("process " + channels(inputs, outputs) + std::to_string(frames));
  }
  void processReplacing(float** inputs, float** outputs, VstInt32 frames) override {
    log.push_back("processReplacing " + channels(inputs, outputs) + std::to_string(frames));
  }
  void setParameter(VstInt32 index, float value) override {
    log.push_back("setParameter " + std::to_string(index) + " " + std::to_string(value));
  }
  float getParameter(VstInt32 index) override {
    log.push_back("getParameter " + std::to_string(index));
    return -2.5f;
  }
  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                       float opt) override {
    log.push_back("dispatcher " + std::to_string(opcode) + " " + std::to_string(index) + " " +
                  std::to_string(value) + " " + (ptr == &log ? "ptr" : "?") + " " +
                  std::to_string(opt));
    // A value near the bottom of the pointer-sized range means the answer must come back through
    // the record at its full width.
    return INTPTR_MIN + 5;
  }

 private:
  static std::string channels(float** inputs, float** outputs) {
    return std::string(inputs == kInputs ? "in " : "? ") + (outputs == kOutputs ? "out " : "? ");
  }
};

TEST(EffectRecord, EntriesPassTheirArgumentsAndAnswersUnchanged) {
  EntrySpy::log.clear();
  auto* spy = new EntrySpy;
  AEffect* record = spy->getAeffect();
  // Near the top of the range for the same reason: any narrowing of value on its way to the
  // dispatcher would show in the logged number.
  const VstIntPtr bigValue = INTPTR_MAX - 3;

  record->process(record, EntrySpy::kInputs, EntrySpy::kOutputs, 64);
  // A negative frame count must still arrive as -1, since the entry does not check it.
  record->processReplacing(record, EntrySpy::kInputs, EntrySpy::kOutputs, -1);
  record->setParameter(record, 2, 0.75f);
  EXPECT_EQ(record->getParameter(record, 9), -2.5f);
  // The log's own address is the ptr argument, so the spy can recognise it and log "ptr"; the
  // expected text shows effGetVendorString as opcode 47.
  EXPECT_EQ(record->dispatcher(record, effGetVendorString, -4, bigValue, &EntrySpy::log, 1.5f),
            INTPTR_MIN + 5);

  EXPECT_EQ(EntrySpy::log, (std::vector<std::string>{
                               "process in out 64",
                               "processReplacing in out -1",
                               "setParameter 2 0.750000",
                               "getParameter 9",
                               "dispatcher 47 -4 " + std::to_string(bigValue) + " ptr 1.500000",
                           }));
  // This spy was never closed, so the test deletes it directly.
  delete spy;
}

// The instance is never deleted by the test, because effClose deletes it. The log shows the
// dispatcher call first and the destruction second, and the answer is 1 even though the spy's
// dispatcher returns INTPTR_MIN + 5.
TEST(EffectRecord, CloseReachesTheDispatcherThenDestroysTheInstanceAndAnswersOne) {
  EntrySpy::log.clear();
  AEffect* record = (new EntrySpy)->getAeffect();

  EXPECT_EQ(record->dispatcher(record, effClose, 3, 4, &EntrySpy::log, 0.5f), 1);

  EXPECT_EQ(EntrySpy::log,
            (std::vector<std::string>{"dispatcher 1 3 4 ptr 0.500000", "destroyed"}));
}

TEST(EffectRecord, CloseAnswersOneWhereTheDispatcherAnswersZero) {
  // TestEffect keeps the base dispatcher, which answers 0 to effClose, yet the record still
  // answers 1; the close also deletes this instance.
  AEffect* record = (new TestEffect)->getAeffect();
  EXPECT_EQ(record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f), 1);
}

}  // namespace
