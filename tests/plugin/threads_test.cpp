// A host changes parameters and programs, reads their texts and connects
// the second input from its editor or automation thread while its audio
// thread plays blocks. The values shared with the audio thread are read
// once per block, so every block plays with one set of levels throughout.
// Under the ThreadSanitizer build this is also the test that the sharing is
// defined: any data race fails it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "instrument_fixture.h"

namespace {

class Threads : public InstrumentTest {};

TEST_F(Threads, ABlockPlaysWithOneSetOfLevelsWhateverAnotherThreadChanges) {
  constexpr int kBlocks = 20000;
  constexpr int kFrames = 64;
  // A silent loop: each output sample is Dry Mix times the input, 1.
  for (VstInt32 program = 0; program < kNumPrograms; ++program) {
    dispatch(effSetProgram, 0, program);
    setParameter(kDryMix, static_cast<float>(program) / kNumPrograms);
  }

  std::atomic<bool> playing{true};
  std::thread editor([&] {
    char text[64];
    for (int step = 0; playing.load(); ++step) {
      dispatch(effSetProgram, 0, step % kNumPrograms);
      setParameter(kDryMix, static_cast<float>(step % 7) / 7.0f);
      setParameter(kFeedback, 0.5f);
      parameter(kLoopMix);
      dispatch(effGetParamDisplay, kDryMix, 0, text);
      dispatch(effGetProgramName, 0, 0, text);
      dispatch(effGetProgramNameIndexed, step % kNumPrograms, 0, text);
      dispatch(effConnectInput, 1, step % 2);
    }
  });

  std::vector<float> left(kFrames, 1.0f), right(kFrames, 1.0f);
  std::vector<float> first(kFrames), second(kFrames);
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {first.data(), second.data()};
  int mixedBlocks = 0;
  for (int block = 0; block < kBlocks; ++block) {
    record->processReplacing(record, inputs, outputs, kFrames);
    for (size_t i = 0; i < first.size(); ++i) {
      if (first[i] != first[0] || second[i] != first[0]) {
        ++mixedBlocks;
        break;
      }
    }
  }
  playing.store(false);
  editor.join();
  EXPECT_EQ(mixedBlocks, 0);
}

}  // namespace
