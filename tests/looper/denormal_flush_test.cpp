// Flush-to-zero and denormals-are-zero hold for the block only: the host's
// floating-point control settings come back exactly as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <string>
#include <vector>

#include "float_control.h"
#include "loop_engine.h"
#include "loop_fixture.h"

namespace quarvine::test {
namespace {

using namespace float_control;

// Puts the test program's own control state back whatever a case leaves.
class ControlRegister : public testing::Test {
 protected:
  void SetUp() override {
    if (!kHasControlRegister) GTEST_SKIP() << "no known floating-point control register";
    own = readControl();
  }
  void TearDown() override { writeControl(own); }
  unsigned own = 0;
};

// A recording block over a subnormal and a normal loop float, with a
// feedback that takes the normal one below the smallest normal float.
// Returns the first output.
std::vector<float> tinyBlock(LoopEngine& engine) {
  installLoop(engine, {1e-39f, 3e-38f});
  changeState(engine, [&](LoopState& s) {
    s.recording = true;
    s.inputGain = 1.0f;
  });
  std::vector<float> input{0.0f, 0.0f};
  std::vector<float> first(2);
  std::vector<float> second(2);
  engine.processReplacing(input.data(), nullptr, first.data(), second.data(), 2,
                          {0.25f, 1.0f, 0.0f});
  return first;
}

TEST_F(ControlRegister, SubnormalsAreReadAndWrittenAsZeroDuringTheBlock) {
  writeControl(kPlainControl);
  LoopEngine engine = freshEngine();
  const std::vector<float> output = tinyBlock(engine);

  // The subnormal float plays as silence, the normal one as itself; a
  // quarter of the normal one, 7.5e-39, is written back as zero.
  EXPECT_EQ(bitsOf(output), bitsOf(std::vector<float>{0.0f, 3e-38f}));
  EXPECT_EQ(bitsOf(loopContents(engine)), bitsOf(std::vector<float>{0.0f, 0.0f}));
}

struct HostControlCase {
  const char* name;
  unsigned control;
  friend void PrintTo(const HostControlCase& c, std::ostream* os) {
    *os << c.name << " 0x" << std::hex << c.control;
  }
};

class HostControl : public ControlRegister, public testing::WithParamInterface<HostControlCase> {};

TEST_P(HostControl, IsTheSameAfterTheBlockAsBefore) {
  writeControl(GetParam().control);
  const unsigned before = readControl() & kControlBits;
  LoopEngine engine = freshEngine();
  tinyBlock(engine);
  const unsigned after = readControl() & kControlBits;
  EXPECT_EQ(after, before) << std::hex << "before 0x" << before << ", after 0x" << after;
}

// One engine under a host that changes its rounding between blocks: each
// block rounds as the host has set it, not as the block before did.
TEST_F(ControlRegister, EachBlockRoundsAsTheHostHasSetIt) {
  LoopEngine engine = freshEngine();
  installLoop(engine, {0.3f});
  const MixLevels levels{1.0f, 0.1f, 0.7f};
  // Nearest, upward, downward, toward zero, nearest again.
  for (const unsigned rounding : {0u, kUpward, kDownward, kTowardZero, 0u}) {
    const unsigned control = kPlainControl | rounding;
    writeControl(control | kFlushModes);
    volatile float held = 0.3f;
    volatile float input = -0.2f;
    const float expected = levels.loopMix * held + levels.dryMix * input;
    writeControl(control);
    float in = -0.2f;
    float first = 0.0f;
    float second = 0.0f;
    engine.processReplacing(&in, nullptr, &first, &second, 1, levels);
    EXPECT_EQ(bitsOf(first), bitsOf(expected)) << std::hex << "host control 0x" << control;
  }
}

// On x86, bit 9 of MXCSR, division by zero, can be unmasked: the block
// divides nothing. On ARM, FPCR bit 25 answers every NaN with the default
// one. The list is outside the macro: a directive in a macro's arguments
// is not portable.
const HostControlCase kHostControlCases[] = {
    {"TowardZeroNoFlushing", kPlainControl | kTowardZero},
#if defined(__SSE2__)
    {"UpwardFlushToZeroOnlyZeroDivideUnmasked", 0xDD80u},
#elif defined(__aarch64__)
    {"UpwardFlushToZeroDefaultNaN", kUpward | kFlushModes | 1u << 25},
#endif
    {"DownwardFlushing", kPlainControl | kDownward | kFlushModes}};

INSTANTIATE_TEST_SUITE_P(Cases, HostControl, testing::ValuesIn(kHostControlCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
}  // namespace quarvine::test
