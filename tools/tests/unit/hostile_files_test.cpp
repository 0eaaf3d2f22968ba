// Files and values made to mislead the render: times past any bound,
// outputs that name an input, values that no float holds or that are not
// numbers, and rates no render runs at. Each ends in one line naming the
// fault, and no file is written or changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "aeffect.h"
#include "audio_file.h"
#include "preset_file.h"
#include "signal_stats.h"
#include "test_support.h"

namespace vstrender {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::readBytes;
using testing::TempDir;
using testing::vstrender;

// Exit statuses the tests expect: 1 where a file given to vstrender holds something it refuses (a
// MIDI end past a day, a non-finite preset value, an odd WAV rate), and 2 where the command line
// itself is refused, as with an output that names an input.
constexpr int kFailed = 1;
constexpr int kBadCommandLine = 2;

// Runs vstrender; expects `exitCode`, nothing on stdout, and one line on
// stderr holding `message`.
void expectRefusal(const std::vector<std::string>& arguments, int exitCode,
                   const std::string& message) {
  const ProcessResult result = vstrender(arguments);
  EXPECT_EQ(result.exitCode, exitCode);
  EXPECT_EQ(result.out, "");
  // Counting newlines checks for exactly one line: a message without its closing newline counts 0,
  // a second line makes 2, and the stream is printed on failure.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  // Only a substring is matched, so the expected message may leave out whatever the line holds
  // around it.
  EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
}

// A format 0 file at one tick per quarter note and the slowest tempo (about
// 16.8 s a quarter), whose notes are each the longest delta (2^28 - 1 ticks)
// after the one before.
std::vector<uint8_t> slowMidiFile(int notes) {
  // Delta 0, then a set-tempo meta event whose three data bytes give the largest microseconds per
  // quarter note a tempo can hold, 16777215.
  std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF};
  // Each note is a four-byte variable-length delta with every seven-bit group set (268435455
  // ticks), then a note-on of key 60 at velocity 1; at the tempo above that one delta is about
  // 4.5e9 s.
  for (int i = 0; i < notes; ++i) track.insert(track.end(), {0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1});
  // End-of-track meta event; for one note the track is 7 + 7 + 4 = 18 bytes.
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  // Header chunk of length 6: format 0, one track, a division of 1 tick per quarter note, then the
  // track chunk's tag.
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0,   0,   6,   0,
                               0,   0,   1,   0,   1, 'M', 'T', 'r', 'k'};
  const auto size = static_cast<uint32_t>(track.size());
  // The track length goes in big-endian, most significant byte first, as the chunk layout needs.
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(size >> shift));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

// One long delta would render for 142 years; 40000 of them pass 2^63 frames.
TEST(HostileFilesTest, AMidiFileEndingPastADayIsRefusedBeforeAnythingIsRendered) {
  TempDir dir;
  testing::writeBytes(dir.path("one.mid"), slowMidiFile(1));
  testing::writeBytes(dir.path("many.mid"), slowMidiFile(40000));
  // Each file is tried as given and with --length or --tail, so the refusal holds even when the
  // command sets its own length or tail.
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, {"--length", "1"}, {"--tail", "1"}}) {
    for (const char* name : {"one.mid", "many.mid"}) {
      SCOPED_TRACE(name);
      std::vector<std::string> arguments = {PROBE_PLUGIN, "--midi", dir.path(name), "-o",
                                            dir.path("out.wav")};
      arguments.insert(arguments.end(), extra.begin(), extra.end());
      const ProcessResult result = vstrender(arguments);
      EXPECT_EQ(result.exitCode, kFailed);
      // rfind at 0 tests that the error line begins with this text; the seconds in between are not
      // pinned, only the text that follows them.
      EXPECT_EQ(result.err.rfind("vstrender: " + dir.path(name) + ": its last event, at ", 0), 0u)
          << result.err;
      EXPECT_NE(result.err.find(" s, is past the 24 hours that a render may last\n"),
                std::string::npos)
          << result.err;
    }
  }
  // Only the two inputs remain, so out.wav was never created in any of the six runs.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"many.mid", "one.mid"}));
}

TEST(HostileFilesTest, TheOutputIsNeverAFileThatTheRenderReads) {
  TempDir dir;
  AudioBuffer audio;
  audio.channels.assign(1, std::vector<float>(100, 0.25f));
  testing::writeWav(dir.path("in.wav"), audio);
  // A relative link target resolves from the link's folder, so link.wav reaches in.wav; the second
  // case then shows the output refused as the input although its name differs.
  fs::create_symlink("in.wav", dir.path("link.wav"));
  fs::copy_file(testing::dataFile("format0_running_status.mid"), dir.path("song.mid"));
  PresetFile preset;
  // The preset carries the probe's unique id 'Prob' and two parameters.
  preset.uniqueId = fourCharCode('P', 'r', 'o', 'b');
  preset.program.parameters = {0.5f, 0.5f};
  testing::writeBytes(dir.path("p.fxp"), serializePresetFile(preset));
  fs::copy_file(PROBE_PLUGIN, dir.path("probe.so"));
  // Names present before the refusals; every refusal must leave exactly these.
  const std::vector<std::string> made = dir.entries();
  // Bytes of the input, compared at the end, since overwriting a file leaves its name, and so the
  // entries, unchanged.
  const std::vector<uint8_t> input = readBytes(dir.path("in.wav"));

  const std::string probe = dir.path("probe.so");
  const std::string in = dir.path("in.wav");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each case gives one path twice, once as something read (input, MIDI, preset, plug-in) or
  // written (output), and once as the output or saved preset; the message names which role it
  // clashes with.
  const Case cases[] = {
      {{probe, "-i", in, "-o", in}, "--output " + in + " is --input"},
      {{probe, "-i", in, "-o", dir.path("link.wav")},
       "--output " + dir.path("link.wav") + " is --input"},
      {{probe, "--midi", dir.path("song.mid"), "-o", dir.path("song.mid")}, "is --midi"},
      {{probe, "-i", in, "--preset", dir.path("p.fxp"), "-o", dir.path("p.fxp")}, "is --preset"},
      {{probe, "-i", in, "-o", probe}, "is the plug-in"},
      {{probe, "-i", in, "-o", dir.path("out.wav"), "--save-preset", in},
       "--save-preset " + in + " is --input"},
      {{probe, "-i", in, "-o", dir.path("out.wav"), "--save-preset", dir.path("out.wav")},
       "--save-preset " + dir.path("out.wav") + " is --output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    expectRefusal(c.arguments, kBadCommandLine, c.message);
    EXPECT_EQ(dir.entries(), made);
  }
  EXPECT_EQ(readBytes(dir.path("in.wav")), input);

  // A preset saved over the one loaded is a program updated in place.
  const ProcessResult updated =
      vstrender({probe, "-i", in, "--preset", dir.path("p.fxp"), "-p", "Gain=0.25", "-o",
                 dir.path("out.wav"), "--save-preset", dir.path("p.fxp")});
  EXPECT_EQ(updated.exitCode, 0) << updated.err;
  // Only the first parameter becomes 0.25 while the second keeps the 0.5 the preset held, so Gain
  // is parameter 0 and the rest of the program is carried over.
  EXPECT_EQ(parsePresetFile(readBytes(dir.path("p.fxp"))).program.parameters,
            (std::vector<float>{0.25f, 0.5f}));
}

TEST(HostileFilesTest, ValuesThatAreNoFiniteFloatNeverReachThePlugIn) {
  TempDir dir;
  const std::string out = dir.path("out.wav");
  // Each parses as a number but lies outside the float range, whose largest finite value is about
  // 3.40e38; 3.5e38 just passes it.
  for (const char* value : {"1e39", "-1e39", "3.5e38"}) {
    // The message names the option by its long form --param though -p was given.
    expectRefusal({PROBE_PLUGIN, "--length", "1", "-p", std::string("1=") + value, "-o", out},
                  kBadCommandLine,
                  std::string("--param 1=") + value + ": value '" + value +
                      "' is beyond the range of a float");
  }

  PresetFile program;
  program.uniqueId = fourCharCode('P', 'r', 'o', 'b');
  // NaN sits at parameter index 1, counting from 0, as the first expected message says.
  program.program = {"Odd", {0.5f, NAN}};
  PresetFile bank = program;
  bank.form = PresetForm::kBankPrograms;
  // The bank keeps the program's unique id; its second program, index 1, holds infinity at
  // parameter 0, which the message gives as program 1 parameter 0.
  bank.programs = {{"Fine", {0.5f, 0.5f}}, {"Loud", {INFINITY, 0.5f}}};
  testing::writeBytes(dir.path("nan.fxp"), serializePresetFile(program));
  testing::writeBytes(dir.path("inf.fxb"), serializePresetFile(bank));
  const std::vector<std::string> made = dir.entries();
  // Bad values read from a file end with status 1, not the 2 given for the --param values above.
  expectRefusal({PROBE_PLUGIN, "--length", "1", "--preset", dir.path("nan.fxp"), "-o", out},
                kFailed, dir.path("nan.fxp") + ": parameter 1 holds nan, not a finite value");
  expectRefusal({PROBE_PLUGIN, "--length", "1", "--preset", dir.path("inf.fxb"), "-o", out},
                kFailed,
                dir.path("inf.fxb") + ": program 1 parameter 0 holds inf, not a finite value");
  // Neither refusal leaves an out.wav behind.
  EXPECT_EQ(dir.entries(), made);
}

// A plug-in's own NaN or infinity is shown as such, never as silence.
TEST(HostileFilesTest, TheSummaryCountsSamplesThatAreNotFinite) {
  SignalStats stats(2);
  const std::vector<float> first = {0.5f, NAN, -0.25f, INFINITY};
  const std::vector<float> second = {0.0f, 0.0f, 0.0f, 0.0f};
  const float* channels[] = {first.data(), second.data()};
  // Four frames of two channels, passed as one pointer per channel.
  stats.add(channels, 4);
  // NaN and infinity are each counted; the silent channel counts none.
  EXPECT_EQ(stats.nonFinite(0), 2);
  EXPECT_EQ(stats.nonFinite(1), 0);
  // Duration is 4 frames / 1000 Hz = 0.004 s. Peak and RMS leave out the two non-finite samples:
  // peak 0.5 gives 20·log10(0.5) = -6.02 dBFS, and RMS over the finite 0.5 and -0.25 is
  // sqrt(0.3125 / 2) = 0.395, or -8.06 dBFS (over all four it would be -11.07). The all-zero
  // channel shows -inf and no count.
  EXPECT_EQ(stats.summary("out.wav", 1000),
            "out.wav: 0.004 s, 4 frames at 1000 Hz"
            " | out 1: peak -6.02 dBFS, RMS -8.06 dBFS, 2 samples NaN or infinite"
            " | out 2: peak -inf dBFS, RMS -inf dBFS");
}

// A WAV file's header may claim any rate; only those a render runs at pass.
TEST(HostileFilesTest, AnInputFilesRateIsHeldToTheRangeOfRate) {
  TempDir dir;
  AudioBuffer audio;
  // 1000 Hz is the lowest rate the message below allows, so the file as written is in range.
  audio.sampleRate = 1000;
  audio.channels.assign(1, std::vector<float>(100, 0.25f));
  testing::writeWav(dir.path("in.wav"), audio);
  std::vector<uint8_t> wav = readBytes(dir.path("in.wav"));
  // Just below and just above the 1000 to 384000 Hz range, plus 1 and the largest signed 32-bit
  // value.
  for (const uint32_t rate : {1u, 999u, 384001u, 2147483647u}) {
    SCOPED_TRACE(rate);
    // Bytes 24 to 27 hold the sample rate, little-endian, in a WAV whose fmt chunk comes right
    // after the RIFF header, as the test takes writeWav's output to be; all four are rewritten so
    // no byte of the previous rate remains.
    for (int i = 0; i < 4; ++i)
      wav[24 + static_cast<size_t>(i)] = static_cast<uint8_t>(rate >> (8 * i));
    testing::writeBytes(dir.path("odd.wav"), wav);
    expectRefusal({PROBE_PLUGIN, "-i", dir.path("odd.wav"), "-o", dir.path("out.wav")}, kFailed,
                  dir.path("odd.wav") + ": its sample rate of " + std::to_string(rate) +
                      " Hz is outside the 1000 to 384000 Hz that vstrender renders at");
    // odd.wav is rewritten on each pass and out.wav never appears.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.wav", "odd.wav"}));
  }
}

}  // namespace
}  // namespace vstrender
