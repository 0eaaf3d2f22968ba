// vstrender as a program: what it prints, what it writes, and how it
// refuses what it cannot use.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "audio_file.h"
#include "test_support.h"

namespace vstrender {
namespace {

using testing::dataFile;
using testing::ProcessResult;
using testing::runProcess;
using testing::TempDir;
using testing::vstrender;

TEST(CommandLineTest, RendersThroughAPlugInAndPrintsOneSummaryLine) {
  TempDir dir;
  const ProcessResult result = vstrender({PROBE_PLUGIN, "--signal", "impulses:0.5", "--length", "1",
                                          "--tail", "500ms", "-o", dir.path("out.wav")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            dir.path("out.wav") +
                ": 1.500 s, 66150 frames at 44100 Hz | out 1: peak 0.00 dBFS, RMS -45.19 dBFS"
                " | out 2: peak 0.00 dBFS, RMS -45.19 dBFS\n");
  // Only the finished file is left in the folder, with no temporary or side file next to it.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.wav"});
  const AudioBuffer out = readAudioFile(dir.path("out.wav"));
  ASSERT_EQ(out.channelCount(), 2);
  EXPECT_EQ(std::count(out.channels[0].begin(), out.channels[0].end(), 1.0f), 2);
  EXPECT_EQ(out.channels[0][22050], 1.0f);
}

// With --rate 1000, an event at t seconds lands at frame 1000 t. The cc10=1 event at 1.5 s shows
// up as 10/128 because the probe uses the controller number, the first data byte, and not the
// value. Frame 1000 gets two events from the file, so their marks add up to (62 + 64) / 128.
TEST(CommandLineTest, PlaysAMidiFileAndCommandLineEventsAtTheirTimes) {
  // The probe marks each event on output 1 with its first data byte / 128.
  TempDir dir;
  const ProcessResult result =
      vstrender({PROBE_PLUGIN, "--midi", dataFile("format1_tempo_map.mid"), "--event",
                 "1.5s:cc10=1", "--rate", "1000", "-o", dir.path("out.wav")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const AudioBuffer out = readAudioFile(dir.path("out.wav"));
  std::vector<float> expected(3001, 0.0f);  // up to and including the last event
  expected[0] = 60 / 128.0f;
  expected[500] = 60 / 128.0f;
  expected[1000] = (62 + 64) / 128.0f;
  expected[1500] = 10 / 128.0f;
  expected[2000] = 62 / 128.0f;
  expected[3000] = 64 / 128.0f;
  EXPECT_EQ(out.channels[0], expected);
}

// Automation lands on the first block boundary at or after its time: with
// 4-frame blocks at 1000 Hz, 10 ms is frame 12.
TEST(CommandLineTest, SetsParametersByNameOrIndexBeforeAndDuringTheRender) {
  TempDir dir;
  // Twenty frames are rendered: 0.02 s at 1000 Hz. Index 1 is set before the render and gives 0.25
  // from frame 0. "pan" at 10 ms rounds up to block boundary 12, and "PAN" at 0.012 s (a time
  // without a unit) lands exactly on 12. The name matches in either case, and the two changes at
  // frame 12 are applied in command-line order, so 0.75 wins. Gain=1.5 is not refused; it is
  // passed on and named in the summary line.
  const ProcessResult result = vstrender(
      {PROBE_PLUGIN, "--length", "0.02", "--rate", "1000", "-b", "4", "-p", "1=0.25", "-p",
       "pan=0.5@10ms", "-p", "PAN=0.75@0.012", "-p", "Gain=1.5", "-o", dir.path("out.wav")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find(" | parameter values outside 0 to 1 passed on: Gain=1.5\n"),
            std::string::npos)
      << result.out;
  const AudioBuffer out = readAudioFile(dir.path("out.wav"));
  std::vector<float> expected(20, 0.25f);
  std::fill(expected.begin() + 12, expected.end(), 0.75f);  // both changes, in their order
  EXPECT_EQ(out.channels[1], expected);
}

TEST(CommandLineTest, AnIntegerFileClipsWhatPassesFullScaleAndSaysHowMuch) {
  TempDir dir;
  // FLAC is written at its default integer depth, while WAV needs --bits 24 to be an integer file
  // rather than float.
  for (const char* name : {"out.flac", "out24.wav"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> arguments = {PROBE_PLUGIN, "--length", "0.01", "--rate",      "1000",
                                          "-p",         "Pan=2",    "-o",   dir.path(name)};
    if (std::string(name) == "out24.wav") arguments.insert(arguments.end(), {"--bits", "24"});
    const ProcessResult result = vstrender(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The 10 reported matches the 10 frames of 0.01 s at 1000 Hz.
    EXPECT_NE(result.out.find(" | 10 samples clipped | "), std::string::npos) << result.out;
    // The read-back value is near 1.0 rather than equal to it, since an integer format's largest
    // positive sample sits one step below full scale.
    EXPECT_NEAR(readAudioFile(dir.path(name)).channels[1][0], 1.0f, 1e-6f);
  }
}

// Plug-ins by name and --list read the plug-in folders from VST_PATH; a
// library that crashes while loading is reported and skipped.
TEST(CommandLineTest, FindsAPlugInByNameAndListsTheInstalledOnes) {
  TempDir dir;
  // The probe and crash libraries are copied under new names into a folder that VST_PATH then
  // points at alone.
  testing::writeBytes(dir.path("Probe-1.so"), testing::readBytes(PROBE_PLUGIN));
  testing::writeBytes(dir.path("crashes.so"), testing::readBytes(CRASH_PLUGIN));
  const std::vector<std::string> environment = {"VST_PATH=" + dir.root()};

  const ProcessResult list = runProcess({VSTRENDER_BINARY, "--list"}, environment);
  EXPECT_EQ(list.exitCode, 0) << list.err;
  // Exactly one line on stdout, so the crashing library gets no entry in the list. The rfind at
  // position 0 below checks that this line starts with the probe's path and description.
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 1) << list.out;
  EXPECT_EQ(list.out.rfind(dir.path("Probe-1.so") + ": \"Probe\" by \"vstrender\", 'Prob'", 0), 0u)
      << list.out;
  // The skip goes to stderr, and the listing still exits with 0.
  EXPECT_NE(list.err.find("skipped " + dir.path("crashes.so") + ": crashed"), std::string::npos)
      << list.err;

  // "probe-1" differs from the copied file's stem only in case and is not the effect name "Probe",
  // yet it still finds the plug-in.
  const ProcessResult render = runProcess(
      {VSTRENDER_BINARY, "probe-1", "--length", "0.01", "-o", dir.path("out.wav")}, environment);
  EXPECT_EQ(render.exitCode, 0) << render.err;
  EXPECT_TRUE(testing::fileExists(dir.path("out.wav")));
}

TEST(CommandLineTest, PrintsItsVersion) {
  const ProcessResult result = vstrender({"--version"});
  EXPECT_EQ(result.exitCode, 0);
  // The expected text comes from the build-defined VSTRENDER_EXPECTED_VERSION macro.
  EXPECT_EQ(result.out, std::string("vstrender ") + VSTRENDER_EXPECTED_VERSION + "\n");
}

TEST(CommandLineTest, InfoShowsWhatAHostLearns) {
  const ProcessResult result = vstrender({PROBE_PLUGIN, "--info"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Each line is looked up as a substring, so neither the order nor any other lines of the info
  // text are checked.
  for (const char* line :
       {"Unique id:      'Prob' (0x50726F62)\n", "Flags:          0x00000010 canReplacing\n",
        "Inputs:         2\n", "Outputs:        2\n", "Parameters:     2\n",
        "Programs:       3 (current 0)\n", "  receiveVstEvents      don't know\n"}) {
    EXPECT_NE(result.out.find(line), std::string::npos) << line << " missing from\n" << result.out;
  }
}

// A plug-in's inputs and the input's channels need not agree; where they do
// not, a note says what goes where.
TEST(CommandLineTest, SaysWhereTheInputGoesWhenChannelsAndInputsDiffer) {
  TempDir dir;
  AudioBuffer stereo;
  stereo.channels.assign(2, std::vector<float>(100, 0.25f));
  testing::writeWav(dir.path("stereo.wav"), stereo);
  struct Case {
    std::vector<std::string> input;
    std::string plugin;
    std::string note;  // empty: none
  };
  // The first case has more input channels than plug-in inputs, and the second has fewer. The last
  // two draw no note: stereo into the two-input probe matches, and a generated input without
  // --channels raises none even for four inputs.
  const Case cases[] = {
      {{"-i", dir.path("stereo.wav")},
       LATENCY_PLUGIN,
       std::string(LATENCY_PLUGIN) + " declares 1 audio input: " + dir.path("stereo.wav") +
           "'s left channel goes to it, and its right to a second input offered through "
           "effConnectInput, which a plug-in that does not take it never hears"},
      {{"--signal", "noise", "--channels", "2", "--length", "0.01"},
       PROBE_FOUR_CHANNELS_PLUGIN,
       std::string("the generated input's two channels go to inputs 1 and 2 of ") +
           PROBE_FOUR_CHANNELS_PLUGIN + "; inputs 3 to 4 get silence"},
      {{"-i", dir.path("stereo.wav")}, PROBE_PLUGIN, ""},
      {{"--length", "0.01"}, PROBE_FOUR_CHANNELS_PLUGIN, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plugin);
    // Input options come after -o here, so option order does not matter to the parser.
    std::vector<std::string> arguments = {c.plugin, "-o", dir.path("out.wav")};
    arguments.insert(arguments.end(), c.input.begin(), c.input.end());
    const ProcessResult result = vstrender(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // A note is the only stderr text, with the "vstrender: note: " prefix and one newline, and the
    // exit code stays 0.
    EXPECT_EQ(result.err, c.note.empty() ? "" : "vstrender: note: " + c.note + "\n");
  }
}

// --json: one object on one line for each command, with what would go to
// stderr in it.
TEST(CommandLineTest, JsonGivesOneObjectForEachCommand) {
  TempDir dir;
  testing::writeBytes(dir.path("Probe.so"), testing::readBytes(PROBE_PLUGIN));
  testing::writeBytes(dir.path("crash.so"), testing::readBytes(CRASH_PLUGIN));
  // With --json, stderr stays empty: the crashed library is reported in the "skipped" array
  // instead. Its reason there also gives the signal, which the text listing omits.
  const ProcessResult list = vstrender({"--list", "--json"}, {"VST_PATH=" + dir.root()});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(list.err, "");
  // unique_id 1349676898 is 0x50726F62, the same four-character code that the text form shows as
  // 'Prob'.
  EXPECT_EQ(list.out, "{\"folders\":[\"" + dir.root() + "\"],\"plugins\":[{\"path\":\"" +
                          dir.path("Probe.so") +
                          "\",\"effect_name\":\"Probe\",\"vendor\":\"vstrender\","
                          "\"unique_id\":1349676898,\"unique_id_text\":\"'Prob'\","
                          "\"instrument\":false,\"inputs\":2,\"outputs\":2,\"midi_input\":false}],"
                          "\"skipped\":[{\"path\":\"" +
                          dir.path("crash.so") +
                          "\",\"reason\":\"crashed (signal 11, SIGSEGV)\"}]}\n");

  const ProcessResult info = vstrender({PROBE_PLUGIN, "--info", "--json"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  // The whole info object is on one line. The fields below are matched as substrings, in no
  // particular order.
  EXPECT_EQ(std::count(info.out.begin(), info.out.end(), '\n'), 1);
  for (const char* field : {"\"effect_name\":\"Probe\"", "\"unique_id_text\":\"'Prob'\"",
                            "\"flag_names\":[\"canReplacing\"],\"latency_samples\":0",
                            "{\"name\":\"Pan\",\"value\":0,\"display\":\"\",\"label\":\"\"}",
                            "\"current_program\":0,\"programs\":[null,null,null]",
                            "\"receiveVstEvents\":\"don't know\""}) {
    EXPECT_NE(info.out.find(field), std::string::npos) << field << " missing from " << info.out;
  }

  // Without --tail, the render is 44100 frames long. Impulses at frames 0 and 22050 give an RMS of
  // sqrt(2/44100) ≈ 0.0067343503, or -43.434 dBFS. The note at 2 s falls past the end, so
  // events_sent is 0 and events_past_end is 1. The note that stderr would carry goes into "notes"
  // instead.
  const ProcessResult render =
      vstrender({PROBE_PLUGIN, "--signal", "impulses:0.5", "--length", "1", "--event", "2s:note60",
                 "-p", "Gain=2", "-o", dir.path("out.wav"), "--json"});
  EXPECT_EQ(render.exitCode, 0) << render.err;
  EXPECT_EQ(render.err, "");
  EXPECT_EQ(render.out,
            "{\"output\":\"" + dir.path("out.wav") +
                "\",\"seconds\":1,\"frames\":44100,\"sample_rate\":44100,\"outputs\":["
                "{\"peak\":1,\"peak_dbfs\":0,\"rms\":0.0067343503,\"rms_dbfs\":-43.4340859,"
                "\"non_finite_samples\":0},"
                "{\"peak\":1,\"peak_dbfs\":0,\"rms\":0.0067343503,\"rms_dbfs\":-43.4340859,"
                "\"non_finite_samples\":0}],"
                "\"clipped_samples\":0,\"latency_samples\":0,\"latency_compensated\":false,"
                "\"inputs_passed\":2,\"events_sent\":0,\"events_past_end\":1,"
                "\"automation_past_end\":0,\"parameter_values_outside_0_to_1\":[\"Gain=2\"],"
                "\"notes\":[\"1 MIDI events at or after the end of the render were not sent "
                "(--tail renders longer)\"]}\n");
}

// The text form gives the same past-the-end note on stderr, and the exit code stays 0.
TEST(CommandLineTest, WarnsAboutEventsAfterTheEnd) {
  TempDir dir;
  const ProcessResult result =
      vstrender({PROBE_PLUGIN, "--length", "1", "--event", "2s:note60", "-o", dir.path("out.wav")});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err,
            "vstrender: note: 1 MIDI events at or after the end of the render were not sent "
            "(--tail renders longer)\n");
}

TEST(CommandLineTest, AnInterruptedRenderLeavesNoFileBehind) {
  TempDir dir;
  // Ten minutes of noise keeps the render running long enough to be interrupted mid-write.
  const pid_t pid = testing::startProcess({VSTRENDER_BINARY, PROBE_PLUGIN, "--signal", "noise",
                                           "--length", "600", "-o", dir.path("out.wav")});
  // Waits up to 1000 × 5 ms = 5 s for the render to create its file.
  for (int i = 0; i < 1000 && dir.entries().empty(); ++i) usleep(5000);
  ASSERT_EQ(dir.entries().size(), 1u);  // the unfinished file, under a temporary name
  kill(pid, SIGINT);
  // The result is compared with -SIGINT, a negative signal number, rather than with an exit
  // status.
  EXPECT_EQ(testing::waitForExit(pid), -SIGINT);
  // After the interrupt, not even the temporary file remains.
  EXPECT_TRUE(dir.entries().empty());
}

// Puts the test's folder in place of every "DIR".
std::string inDir(std::string text, const TempDir& dir) {
  // Moving past the inserted root keeps the search from matching "DIR" inside the root itself. A
  // root such as "/tmp/DIRx" would otherwise be replaced again without end.
  for (size_t at = text.find("DIR"); at != std::string::npos; at = text.find("DIR", at)) {
    text.replace(at, 3, dir.root());
    at += dir.root().size();
  }
  return text;
}

// Exit status for a command line that parses but fails while running, for example a file that
// cannot be loaded or written.
constexpr int kFailed = 1;
// Exit status for a command line that is refused outright, such as unknown options, out-of-range
// values or options that conflict.
constexpr int kBadCommandLine = 2;

struct Refusal {
  std::vector<std::string> arguments;  // "DIR" stands for the test's folder
  std::string message;                 // part of the one line on stderr
  // Most refusals below fail while running, so this is the default and only command-line errors
  // override it.
  int exitCode = kFailed;
};

TEST(CommandLineTest, RefusesBadInputWithOneLineAndNoOutputFile) {
  TempDir dir;
  // Text under audio and library extensions, plus MIDI and WAV files cut to half their length,
  // give the readers content that is wrong, not merely missing.
  testing::writeBytes(dir.path("text.wav"), {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
  testing::writeBytes(dir.path("text.so"), {'n', 'o', 't', ' ', 'E', 'L', 'F'});
  const std::vector<uint8_t> midi = testing::readBytes(dataFile("format1_tempo_map.mid"));
  testing::writeBytes(dir.path("cut.mid"), {midi.data(), midi.data() + midi.size() / 2});
  AudioBuffer audio;
  // A mono input of 4410 frames at 0.25, written as in.wav and used as the uncut source for
  // cut.wav.
  audio.channels.assign(1, std::vector<float>(4410, 0.25f));
  testing::writeWav(dir.path("in.wav"), audio);
  const std::vector<uint8_t> wav = testing::readBytes(dir.path("in.wav"));
  testing::writeBytes(dir.path("cut.wav"), {wav.data(), wav.data() + wav.size() / 2});
  // A snapshot of the folder's files, compared after every refusal to show that no output, preset
  // or temporary file was left behind.
  const std::vector<std::string> made = dir.entries();

  const std::string probe = PROBE_PLUGIN;
  const std::string out = "DIR/out.wav";
  // Counts are refused at their first value out of range. --param index 2 and --program 3 fail
  // because there are 2 parameters and 3 programs, and controller 200 is above 127. Write failures
  // into a missing folder exit with kFailed rather than kBadCommandLine, since the command line
  // itself is valid.
  const Refusal refusals[] = {
      {{"DIR/missing.so", "--length", "1", "-o", out}, "DIR/missing.so: no such plug-in file"},
      {{"DIR/text.so", "--length", "1", "-o", out}, "DIR/text.so: cannot load as a library"},
      {{NO_ENTRY_PLUGIN, "--length", "1", "-o", out}, "exports neither VSTPluginMain nor main"},
      {{NULL_ENTRY_PLUGIN, "--length", "1", "-o", out}, "VSTPluginMain returned no effect (null)"},
      {{BAD_MAGIC_PLUGIN, "--length", "1", "-o", out}, "wrong magic 'VstX' (expected 'VstP')"},
      {{PIN_COUNT_PLUGIN, "--length", "1", "-o", out}, "the effect declares -3 audio outputs"},
      {{probe, "-i", "DIR/missing.wav", "-o", out}, "DIR/missing.wav: no such audio file"},
      {{probe, "-i", "DIR/text.wav", "-o", out}, "DIR/text.wav: cannot read audio"},
      {{probe, "-i", "DIR/cut.wav", "-o", out}, "DIR/cut.wav: truncated or corrupt audio data"},
      {{probe, "-i", "DIR", "-o", out}, "DIR: not a regular file"},
      {{probe, "-i", "DIR/in.wav", "-r", "48000", "-o", out}, "does not resample", kBadCommandLine},
      {{probe, "--midi", "DIR/missing.mid", "-o", out}, "DIR/missing.mid: no such MIDI file"},
      {{probe, "--midi", "DIR/cut.mid", "-o", out}, "DIR/cut.mid: truncated"},
      {{probe, "--midi", "DIR/text.wav", "-o", out}, "DIR/text.wav: not a Standard MIDI File"},
      {{probe, "--frobnicate", "-o", out}, "--frobnicate", kBadCommandLine},
      {{probe, "--length", "1", "-r", "10", "-o", out}, "--rate", kBadCommandLine},
      {{probe, "--length", "1", "-b", "0", "-o", out}, "--block-size", kBadCommandLine},
      {{probe, "--length", "1", "--channels", "3", "-o", out}, "--channels", kBadCommandLine},
      {{probe, "--length", "1", "-p", "2=0.5", "-o", out},
       "--param 2=0.5: the plug-in has 2 parameters",
       kBadCommandLine},
      {{probe, "--length", "1", "-p", "Nope=1", "-o", out},
       "--param Nope=1: the plug-in has no parameter 'Nope' (it has Gain, Pan)",
       kBadCommandLine},
      {{probe, "--length", "1", "--bits", "12", "-o", out}, "--bits 12", kBadCommandLine},
      {{probe, "--length", "1", "--bits", "32", "-o", "DIR/out.flac"},
       "FLAC holds 16 or 24 bits",
       kBadCommandLine},
      {{probe, "--length", "1", "--bits", "16", "-o", "DIR/out.ogg"},
       "--bits does not apply",
       kBadCommandLine},
      {{probe, "--length", "1", "-p", "x", "-o", out}, "--param x", kBadCommandLine},
      {{probe, "--length", "1", "--program", "3", "-o", out},
       "--program 3: the plug-in has 3 programs",
       kBadCommandLine},
      {{probe, "--length", "1", "--program", "-1", "-o", out}, "--program", kBadCommandLine},
      {{probe, "--length", "1", "--event", "1s:cc200=1", "-o", out},
       "--event 1s:cc200=1: controller 200",
       kBadCommandLine},
      {{probe, "--length", "-2", "-o", out}, "--length", kBadCommandLine},
      {{probe, "--length", "forever", "-o", out},
       "--length: 'forever' is not a time",
       kBadCommandLine},
      {{probe, "--tail", "25h", "-o", out}, "--tail", kBadCommandLine},
      {{probe, "--signal", "square", "--length", "1", "-o", out},
       "--signal square: unknown signal",
       kBadCommandLine},
      {{probe, "-o", out}, "--length: give the length of the input", kBadCommandLine},
      {{probe, "--length", "0", "-o", out}, "nothing to render", kBadCommandLine},
      {{probe, "--length", "1", "-o", "DIR/out.xyz"},
       "DIR/out.xyz: unknown output format",
       kBadCommandLine},
      {{probe, "--length", "1", "-o", "DIR/out"},
       "DIR/out: no extension to choose the format by",
       kBadCommandLine},
      {{probe, "--length", "1", "-o", "DIR"}, "DIR: is a folder", kBadCommandLine},
      {{probe, "--length", "1", "-o", out, "--save-preset", "DIR"},
       "DIR: is a folder",
       kBadCommandLine},
      {{probe, "--length", "1", "-o", "DIR/missing/out.wav"}, "DIR/missing/out.wav: cannot write"},
      {{probe, "--length", "1", "-o", out, "--save-preset", "DIR/missing/out.fxp"},
       "DIR/missing/out.fxp: cannot write"},
      {{probe, "-i", "DIR/in.wav", "--signal", "noise", "-o", out},
       "give input file (-i) or generated input (--signal, --channels, --length), not both",
       kBadCommandLine},
      {{"NoSuchPlugin", "--length", "1", "-o", out}, "no plug-in named \"NoSuchPlugin\""},
      {{probe, "--list"}, "--list takes no PLUGIN", kBadCommandLine},
      {{"--list", "-o", out}, "--list: the render options do not apply", kBadCommandLine},
      {{"--list", "-b", "64"}, "--list: the plug-in setup options do not apply", kBadCommandLine},
      {{probe, "--info", "-o", out}, "--info: the render options do not apply", kBadCommandLine},
      {{probe, "--info", "-i", "DIR/in.wav"},
       "--info: the render options do not apply",
       kBadCommandLine},
      {{probe}, "give --output FILE, --info or --list", kBadCommandLine},
      {{"-o", out}, "give a VST 2 plug-in, by path or by name", kBadCommandLine},
  };
  for (const Refusal& refusal : refusals) {
    std::vector<std::string> arguments;
    // "DIR" is replaced in both the arguments and the expected message, so paths in the message
    // match what the program prints.
    for (const std::string& a : refusal.arguments) arguments.push_back(inDir(a, dir));
    const std::string message = inDir(refusal.message, dir);
    SCOPED_TRACE(message);
    const ProcessResult result = vstrender(arguments);
    EXPECT_EQ(result.exitCode, refusal.exitCode);
    EXPECT_EQ(result.out, "");
    // The refusal must be one line, prefixed "vstrender: ", with nothing on stdout.
    EXPECT_EQ(result.err.rfind("vstrender: ", 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_EQ(dir.entries(), made);
  }
}

}  // namespace
}  // namespace vstrender
