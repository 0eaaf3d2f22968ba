// 32-bit x86 hosts may call a plug-in with the stack aligned to 4 bytes
// only. The instrument must play through such calls exactly as through
// calls with the 16-byte alignment its own code keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host_session.h"

namespace {

namespace midi = quarvine::midi;

#if defined(__i386__)

// Calls `function` with `count` 32-bit argument words, the stack pointer
// `offset` bytes past a 16-byte boundary at the call. What the function
// answers is left where it put it: in eax, or on the x87 stack for a float.
asm(R"(
    .text
    .p2align 4
quarvineCallWithStackOffset:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
    leal 0(,%ecx,4), %edi
    subl %edi, %esp
    subl $32, %esp
    andl $-16, %esp
    addl 20(%ebp), %esp
    xorl %edx, %edx
1:  cmpl %ecx, %edx
    jge 2f
    movl (%esi,%edx,4), %eax
    movl %eax, (%esp,%edx,4)
    incl %edx
    jmp 1b
2:  movl 8(%ebp), %eax
    call *%eax
    leal -8(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebp
    ret
)");

// The routine saves ebp, esi and edi. It reserves four bytes per word plus 32 spare, rounds esp
// down to 16 and adds the offset. It then copies the words upward from esp, so the first argument
// lies lowest. Afterwards esp is rebuilt from ebp, so the argument words are dropped whichever
// side would pop them. The 32 spare bytes keep an offset of up to 12 below the saved registers.
extern "C" uint32_t callWithStackOffset(const void* function, const uint32_t* words, int count,
                                        int offset) __asm__("quarvineCallWithStackOffset");
// This names the same routine but declares a float result, so the compiler reads the answer from
// st(0), where i386 leaves float returns, instead of from eax.
extern "C" float callFloatWithStackOffset(const void* function, const uint32_t* words, int count,
                                          int offset) __asm__("quarvineCallWithStackOffset");

// On i386 a pointer fits in one 32-bit word. The overloads pick each argument's encoding by its
// type.
uint32_t word(const void* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}
uint32_t word(VstInt32 value) { return static_cast<uint32_t>(value); }
uint32_t word(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Every entry a host calls, each called with the stack at one offset.
class OffsetHost {
 public:
  explicit OffsetHost(int stackOffset) : offset(stackOffset) {}

  // This only suits arguments of 32 bits or fewer and a result returned in eax. The words are
  // packed in argument order.
  template <typename Function, typename... Args>
  uint32_t call(Function function, Args... args) {
    const uint32_t words[] = {word(args)...};
    return callWithStackOffset(reinterpret_cast<const void*>(function), words, sizeof...(args),
                               offset);
  }

  AEffect* create(PluginMain pluginMain) {
    return reinterpret_cast<AEffect*>(
        call(pluginMain, reinterpret_cast<const void*>(&FakeHost::callback)));
  }
  // The dispatcher takes six words. ptr is cast to const void* so that the pointer overload of
  // word is chosen, and opt is passed as float bits.
  VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstInt32 value = 0,
                     void* ptr = nullptr, float opt = 0.0f) {
    return static_cast<VstIntPtr>(
        call(effect->dispatcher, effect, opcode, index, value, static_cast<const void*>(ptr), opt));
  }
  // This result comes back as a float, which call would read wrongly from eax, so it goes through
  // the float-declared alias.
  float getParameter(AEffect* effect, VstInt32 index) {
    const uint32_t words[] = {word(effect), word(index)};
    return callFloatWithStackOffset(reinterpret_cast<const void*>(effect->getParameter), words, 2,
                                    offset);
  }

  const int offset;
};

// What the host hears and reads back from one session played through
// calls at one stack offset.
struct Session {
  std::vector<float> outputs;
  std::vector<float> parameters;
  std::vector<std::string> displays;
};

// Every offset runs this same sequence. Each entry is called at the host's offset: main,
// dispatcher, setParameter, processReplacing, process and getParameter.
Session playSession(PluginMain pluginMain, OffsetHost& host) {
  Session session;
  AEffect* effect = host.create(pluginMain);
  EXPECT_NE(effect, nullptr);
  // A null effect returns an empty session, so the comparisons fail instead of dereferencing null.
  if (effect == nullptr) return session;
  // The setup sets a 48000 sample rate, connects the second input and turns mains on. Dry mix,
  // parameter 2, is set to 0.5 so the inputs reach the outputs.
  host.dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  host.dispatch(effect, effConnectInput, 1, 1);
  host.dispatch(effect, effMainsChanged, 0, 1);
  host.call(effect->setParameter, effect, VstInt32{2}, 0.5f);

  std::vector<float> left(700), right(700);
  for (std::size_t i = 0; i < left.size(); ++i) {
    // The left input is a saw repeating every 50 frames, from -1.0 up to 0.96. The right input
    // falls from 0.5 to about -0.467 every 30 frames.
    left[i] = static_cast<float>(i % 50) / 25.0f - 1.0f;
    right[i] = 0.5f - static_cast<float>(i % 30) / 30.0f;
  }
  std::vector<float> first(left.size()), second(left.size());
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {first.data(), second.data()};
  // Four event lists each precede one 700-frame processReplacing call and one process call.
  // Together they set the loop length, press and lift the pedal, and send several note commands.
  const std::vector<MidiMessage> commands[] = {
      {loopSeconds(1), kPedalDown},
      {{0x90, midi::kOctaveNote, 100}, {0x90, midi::kDuplicateNote, 100}},
      {{0x90, midi::kMirrorNote, 100}, kPedalUp},
      {{0x90, midi::kFoldNote, 100}, {0x90, midi::kReverseMixNote, 100}}};
  for (const auto& messages : commands) {
    MidiEventList list(messages);
    EXPECT_EQ(host.dispatch(effect, effProcessEvents, 0, 0, list.get()), 1);
    host.call(effect->processReplacing, effect, static_cast<const void*>(inputs),
              static_cast<const void*>(outputs), static_cast<VstInt32>(left.size()));
    // Each list appends both processReplacing outputs and then the first process output: 2100
    // floats, 8400 in all.
    session.outputs.insert(session.outputs.end(), first.begin(), first.end());
    session.outputs.insert(session.outputs.end(), second.begin(), second.end());
    host.call(effect->process, effect, static_cast<const void*>(inputs),
              static_cast<const void*>(outputs), static_cast<VstInt32>(left.size()));
    session.outputs.insert(session.outputs.end(), first.begin(), first.end());
  }
  for (VstInt32 index = 0; index < 3; ++index) {
    session.parameters.push_back(host.getParameter(effect, index));
    // The buffer is zeroed, so a display the plug-in leaves unwritten reads as an empty string.
    char text[64] = {};
    host.dispatch(effect, effGetParamDisplay, index, 0, text);
    session.displays.push_back(text);
  }
  // The effect came from this host's create, not the fixture's, so it is closed here and TearDown
  // does not see it.
  EXPECT_EQ(host.dispatch(effect, effClose), 1);
  return session;
}

using MisalignedStack = LoadedPluginTest;

TEST_F(MisalignedStack, EveryEntryPlaysAsWithAnAlignedStack) {
  OffsetHost aligned(0);
  const Session expected = playSession(pluginMain, aligned);
  // The offsets 4, 8 and 12 cover each way a 4-byte-aligned stack can miss a 16-byte boundary. The
  // run at offset 0 is the reference.
  for (const int offset : {4, 8, 12}) {
    SCOPED_TRACE(offset);
    OffsetHost host(offset);
    const Session session = playSession(pluginMain, host);
    EXPECT_EQ(session.outputs, expected.outputs);
    EXPECT_EQ(session.parameters, expected.parameters);
    EXPECT_EQ(session.displays, expected.displays);
  }
}

#else

TEST(MisalignedStack, EveryEntryPlaysAsWithAnAlignedStack) {
  // On any other target the test reports as skipped, not passed.
  GTEST_SKIP() << "only 32-bit x86 hosts may call with a 4-byte-aligned stack";
}

#endif

}  // namespace
