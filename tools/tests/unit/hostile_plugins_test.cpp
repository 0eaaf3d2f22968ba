// Plug-ins that work but do to their host what some plug-ins do: start
// processes, crash or hang in the middle of a command, report their latency
// late, and name themselves with terminal control sequences.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio_file.h"
#include "info_command.h"
#include "test_support.h"
#include "text.h"
#include "user_error.h"

namespace vstrender {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::TempDir;
using testing::vstrender;

// True once `pid` has ended: gone, or a zombie that nobody has reaped.
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

// Each way that runs a plug-in's code on behalf of a command without output
// to protect: the process that the plug-in starts goes with the child that
// loaded it.
TEST(HostilePluginsTest, AProcessThePlugInStartsEndsWithTheScan) {
  TempDir plugins, work;
  fs::copy_file(FORK_AT_LOAD_PLUGIN, plugins.path("forks.so"));
  const std::vector<std::string> environment = {"VST_PATH=" + plugins.root(),
                                                "VSTRENDER_FIXTURE_PID_FILE=" + work.path("pid")};
  const std::vector<std::vector<std::string>> commands = {
      {"--list"},
      {"NoSuchPlugIn", "--length", "1", "-o", work.path("out.wav")},
      {plugins.path("forks.so"), "--info"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0]);
    fs::remove(work.path("pid"));
    const ProcessResult result = vstrender(command, environment);
    std::ifstream file(work.path("pid"));
    pid_t started = 0;
    ASSERT_TRUE(file >> started) << "the plug-in started no process: " << result.err;
    const bool stopped =
        testing::waitUntil([&] { return ended(started); }, std::chrono::milliseconds(2000));
    EXPECT_TRUE(stopped) << "process " << started << " outlived the command";
    if (!stopped) kill(started, SIGKILL);
  }
}

// No character that a terminal takes as a command: C0 controls but the line
// break, DEL and the C1 controls; and no byte that is not UTF-8, which some
// terminals take as C1.
void expectNoControls(const std::string& text) {
  for (const uint32_t code : codePoints(text)) {
    if ((code < 0x20 && code != '\n') || (code >= 0x7F && code <= 0x9F) || code == 0xFFFD) {
      ADD_FAILURE() << "control U+" << std::hex << code << " in\n" << text;
      return;
    }
  }
}

TEST(HostilePluginsTest, NamesAreShownWithTheirControlCharactersEscaped) {
  TempDir plugins;
  const std::string name = "evil\x1b]0;title\x07\xc2\x9b.so";
  fs::copy_file(CONTROL_NAMES_PLUGIN, plugins.path(name));
  fs::copy_file(CRASH_PLUGIN, plugins.path("crash\x1b[2J.so"));
  const std::vector<std::string> environment = {"VST_PATH=" + plugins.root()};

  const ProcessResult list = vstrender({"--list"}, environment);
  EXPECT_EQ(list.exitCode, 0) << list.err;
  expectNoControls(list.out);
  expectNoControls(list.err);
  EXPECT_NE(list.out.find("evil\\x1B]0;title\\x07\\xC2\\x9B.so: "
                          "\"Hostile\\x1B[2J\\x1B]0;owned\\x07\" by \"vstrender\\xC2\\x9B31m\""),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.err.find("crash\\x1B[2J.so: crashed"), std::string::npos) << list.err;

  const ProcessResult info = vstrender({plugins.path(name), "--info"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  expectNoControls(info.out);
  EXPECT_NE(info.out.find("  0: \"Lev\\x1B[8mel\""), std::string::npos) << info.out;

  const ProcessResult refused = vstrender(
      {plugins.path(name), "--length", "1", "-p", "x=1", "-o", plugins.path("out\x1b[2J.wav")});
  EXPECT_EQ(refused.exitCode, 2);
  expectNoControls(refused.err);
  EXPECT_NE(refused.err.find("(it has Lev\\x1B[8mel)"), std::string::npos) << refused.err;
}

TEST(HostilePluginsTest, APlugInThatCrashesARenderLeavesOneLineAndNoFile) {
  TempDir dir;
  const ProcessResult result =
      vstrender({CRASH_IN_PROCESS_PLUGIN, "--length", "1", "-o", dir.path("out.wav"),
                 "--save-preset", dir.path("out.fxp")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, std::string("vstrender: ") + CRASH_IN_PROCESS_PLUGIN +
                            " crashed while rendering (signal 11, SIGSEGV); no file was written\n");
  EXPECT_TRUE(dir.entries().empty());
}

// --info runs the plug-in in a child, as --list does; a plug-in that hangs
// or crashes there is stopped and named.
TEST(HostilePluginsTest, InfoOutlivesAPlugInThatHangsOrCrashes) {
  Options options;
  options.info = true;
  options.plugin = HANG_IN_INFO_PLUGIN;
  std::ostringstream out;
  try {
    runInfo(options, out, testing::kShortScanLimit);
    ADD_FAILURE() << "answered";
  } catch (const UserError& e) {
    EXPECT_EQ(std::string(e.what()),
              std::string(HANG_IN_INFO_PLUGIN) + ": did not answer within 1 s");
  }
  EXPECT_EQ(out.str(), "");

  const ProcessResult crashed = vstrender({CRASH_PLUGIN, "--info"});
  EXPECT_EQ(crashed.exitCode, 1);
  EXPECT_EQ(crashed.out, "");
  EXPECT_EQ(crashed.err,
            std::string("vstrender: ") + CRASH_PLUGIN + ": crashed (signal 11, SIGSEGV)\n");
}

// The plug-in delays its input by 220 samples and says so only once resumed.
TEST(HostilePluginsTest, LatencyIsReadAfterResumeShownAndTrimmedOnRequest) {
  const ProcessResult info = vstrender({LATENCY_PLUGIN, "--info"});
  EXPECT_NE(info.out.find("\nLatency:        220 samples\n"), std::string::npos) << info.out;

  TempDir dir;
  AudioBuffer input;
  input.sampleRate = 1000;
  input.channels = {std::vector<float>(1000)};
  for (size_t i = 0; i < 1000; i += 97) input.channels[0][i] = static_cast<float>(i) / 1000.0f;
  testing::writeWav(dir.path("in.wav"), input);

  const ProcessResult late =
      vstrender({LATENCY_PLUGIN, "-i", dir.path("in.wav"), "-o", dir.path("late.wav")});
  EXPECT_EQ(late.exitCode, 0) << late.err;
  EXPECT_NE(late.out.find(" | latency 220 samples, not compensated (--compensate-latency)\n"),
            std::string::npos)
      << late.out;
  const AudioBuffer delayed = readAudioFile(dir.path("late.wav"));
  std::vector<float> expected(220, 0.0f);
  expected.insert(expected.end(), input.channels[0].begin(), input.channels[0].end() - 220);
  EXPECT_EQ(delayed.channels[0], expected);

  const ProcessResult compensated = vstrender(
      {LATENCY_PLUGIN, "-i", dir.path("in.wav"), "--compensate-latency", "-o", dir.path("on.wav")});
  EXPECT_EQ(compensated.exitCode, 0) << compensated.err;
  EXPECT_NE(compensated.out.find(" | latency 220 samples, compensated\n"), std::string::npos)
      << compensated.out;
  EXPECT_EQ(readAudioFile(dir.path("on.wav")).channels, input.channels);
}

}  // namespace
}  // namespace vstrender
