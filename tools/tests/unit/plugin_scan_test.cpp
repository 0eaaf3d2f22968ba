// The scanner: facts read from a plug-in in a child process, and libraries
// that crash, hang or are no plug-in at all reported and skipped.
#include "plugin_scan.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "plugin_list.h"
#include "test_support.h"

namespace vstrender {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(PluginScanTest, ReadsThePluginsFacts) {
  const ScanResult result = scanLibrary(PROBE_PLUGIN);
  // Facts come back only on success, so the failure is printed when they are absent.
  ASSERT_TRUE(result.facts) << result.failure;
  EXPECT_EQ(result.path, PROBE_PLUGIN);
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(result.facts->effectName, "Probe");
  EXPECT_EQ(result.facts->vendor, "vstrender");
  EXPECT_EQ(result.facts->uniqueId, fourCharCode('P', 'r', 'o', 'b'));
  EXPECT_EQ(result.facts->inputs, 2);
  EXPECT_EQ(result.facts->outputs, 2);
  EXPECT_FALSE(result.facts->isInstrument);
  EXPECT_FALSE(result.facts->receivesMidi);
  // One line per good library: path, quoted effect and vendor names, the unique id as four
  // characters, kind, pin counts and MIDI input.
  EXPECT_EQ(scanResultLine(result), std::string(PROBE_PLUGIN) +
                                        ": \"Probe\" by \"vstrender\", 'Prob', effect, 2 in, 2 "
                                        "out, no MIDI input");
}

TEST(PluginScanTest, ReportsLibrariesThatFailAndLeavesNoChildBehind) {
  TempDir dir;
  const std::string notALibrary = dir.path("text.so");
  // A file with a library's suffix that holds only text, so loading it fails before any entry
  // point is looked for.
  testing::writeBytes(notALibrary, {'h', 'i', '\n'});
  struct Case {
    std::string path;
    std::string failure;  // the start of it
  };
  const Case cases[] = {
      {CRASH_PLUGIN, "crashed (signal 11, SIGSEGV)"},
      {HANG_PLUGIN, "did not answer within 1 s"},
      {NO_ENTRY_PLUGIN, "not a VST 2 plug-in (exports neither VSTPluginMain nor main)"},
      {NULL_ENTRY_PLUGIN, "VSTPluginMain returned no effect (null)"},
      {PIN_COUNT_PLUGIN, "the effect declares -3 audio outputs"},
      {notALibrary, "cannot load as a library: "},
      {dir.path("missing.so"), "no such plug-in file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The short limit lets the hanging library be given up after 1 s, as its expected message
    // says.
    const ScanResult result = scanLibrary(c.path, testing::kShortScanLimit);
    EXPECT_FALSE(result.facts);
    EXPECT_EQ(result.failure.rfind(c.failure, 0), 0u) << result.failure;
    // A failed scan's line is the path and failure after the word skipped.
    EXPECT_EQ(scanResultLine(result), "skipped " + c.path + ": " + result.failure);
  }
  // Every child, the killed one too, has been waited for.
  errno = 0;
  // With WNOHANG, waitpid(-1) gives -1 and ECHILD only when this process has no children at all;
  // an unreaped or live child would give its pid or 0.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(PluginScanTest, ListsTheGoodPluginsAndTheSkippedLibrariesApart) {
  TempDir dir;
  fs::create_directory(dir.path("vst"));
  fs::copy_file(PROBE_PLUGIN, dir.path("vst/good.so"));
  fs::copy_file(CRASH_PLUGIN, dir.path("vst/crash.so"));
  fs::copy_file(HANG_PLUGIN, dir.path("vst/hang.so"));
  std::ostringstream out, err;
  // Returns how many usable plug-ins it listed; good ones go to out and each skipped library to
  // err, the crash before the hang here.
  const int listed =
      listPlugins({dir.path("vst"), std::nullopt, ""}, out, err, testing::kShortScanLimit);
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(out.str(), dir.path("vst/good.so") +
                           ": \"Probe\" by \"vstrender\", 'Prob', effect, 2 in, 2 out, no MIDI "
                           "input\n");
  EXPECT_EQ(err.str(), "skipped " + dir.path("vst/crash.so") +
                           ": crashed (signal 11, SIGSEGV)\nskipped " + dir.path("vst/hang.so") +
                           ": did not answer within 1 s\n");
}

TEST(PluginScanTest, ListingSaysWhereItLookedWhenThereIsNothing) {
  TempDir dir;
  std::ostringstream out, err;
  // With an empty folder nothing is listed, and err names the folder searched and the variables it
  // came from.
  EXPECT_EQ(listPlugins({dir.root(), std::nullopt, ""}, out, err), 0);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "no plug-in libraries in " + dir.root() + " (from VST_PATH and LXVST_PATH)\n");
}

}  // namespace
}  // namespace vstrender
