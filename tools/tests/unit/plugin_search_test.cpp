// Finding plug-in libraries in the plug-in folders and telling which one a
// name means, with copies of the probe (effect name "Probe") under other
// file names.
#include "plugin_search.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"
#include "user_error.h"

namespace vstrender {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// vst/ and lx/ hold copies of the probe (lx/ALPHA.so of its accumulating
// build, another file), a symlink to a file outside, a second name for one
// library, a symlink cycle, a subfolder and things that are no library.
class PluginSearchTest : public ::testing::Test {
 protected:
  // gtest builds the fixture anew for each test, so files a test adds, such as broken/ or system/,
  // stay out of the others.
  PluginSearchTest() {
    for (const char* folder : {"vst/sub/deep", "lx", "elsewhere", "solo", "home/.vst"})
      fs::create_directories(dir.path(folder));
    for (const char* copy : {"vst/Alpha.so", "vst/sub/deep/Beta.so", "elsewhere/original.so",
                             "lx/Delta.so", "solo/renamed.so", "home/.vst/Epsilon.so"})
      fs::copy_file(PROBE_PLUGIN, dir.path(copy));
    // Different bytes under the name alpha in another folder, so "alpha" means two distinct
    // libraries when vst and lx are both searched.
    fs::copy_file(PROBE_ACCUMULATING_PLUGIN, dir.path("lx/ALPHA.so"));
    // A link to a library outside the searched folders, found under its own name gamma.
    fs::create_symlink("../elsewhere/original.so", dir.path("vst/gamma.so"));
    // A second name for vst/Alpha.so, reported as its alias rather than as another library.
    fs::create_symlink("Alpha.so", dir.path("vst/alias.so"));
    // A link to nothing, which yields no library.
    fs::create_symlink("missing.so", dir.path("vst/dangling.so"));
    // Points back at vst, making a cycle; Beta is still found only once.
    fs::create_symlink("../..", dir.path("vst/sub/deep/up"));
    testing::writeBytes(dir.path("vst/notes.txt"), {'x'});
  }

  std::string path(const std::string& name) const { return dir.path(name); }
  std::string pathList(const std::vector<std::string>& names) const {
    std::string text;
    // Joins paths with ", " in the order given, as the ambiguity message lists them.
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + path(name);
    return text;
  }
  SearchEnvironment paths(const std::string& vst, const std::string& lx) const {
    // An empty home adds no per-user folders.
    return {path(vst), path(lx), ""};
  }

  TempDir dir;
};

TEST_F(PluginSearchTest, FindsEachLibraryOnceThroughSymlinksAndSubfolders) {
  // vst/sub also lies inside vst, yet each library appears once, with the links that reach it as
  // aliases, in the order checked below.
  const std::vector<FoundLibrary> found = findLibraries({path("vst"), path("vst/sub")});
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].path, path("vst/Alpha.so"));
  EXPECT_EQ(found[0].aliases, std::vector<std::string>{path("vst/alias.so")});
  EXPECT_EQ(found[1].path, path("vst/gamma.so"));
  EXPECT_EQ(found[1].aliases, std::vector<std::string>{});
  EXPECT_EQ(found[2].path, path("vst/sub/deep/Beta.so"));
  EXPECT_EQ(found[2].aliases, std::vector<std::string>{});
}

TEST(PluginFoldersTest, ComeFromBothVariablesOrElseTheUsualPlaces) {
  struct Case {
    SearchEnvironment environment;
    std::vector<std::string> folders;
  };
  // Empty entries in a variable are dropped, VST_PATH folders come before LXVST_PATH ones, and the
  // usual places are used only when both variables are unset, home folders first and left out when
  // home is empty.
  const Case cases[] = {
      {{"/a:/b", std::nullopt, "/h"}, {"/a", "/b"}},
      {{std::nullopt, "/c", "/h"}, {"/c"}},
      {{"/a::/b:", "/c", "/h"}, {"/a", "/b", "/c"}},
      {{std::nullopt, std::nullopt, "/h"},
       {"/h/.vst", "/h/.lxvst", "/usr/local/lib/vst", "/usr/lib/vst", "/usr/local/lib/lxvst",
        "/usr/lib/lxvst"}},
      {{std::nullopt, std::nullopt, ""},
       {"/usr/local/lib/vst", "/usr/lib/vst", "/usr/local/lib/lxvst", "/usr/lib/lxvst"}},
  };
  for (const Case& c : cases) EXPECT_EQ(pluginFolders(c.environment), c.folders);
}

TEST_F(PluginSearchTest, AFileNameMeansItsLibraryWhateverTheCase) {
  const SearchEnvironment environment = paths("vst", "lx");
  // Names match file names without .so, in any case, with surrounding spaces trimmed and at any
  // depth; a link matched by its own name gives the link's path, not its target's.
  const std::pair<std::string, std::string> cases[] = {
      {"gamma", "vst/gamma.so"}, {"ALIAS", "vst/alias.so"},   {"beta", "vst/sub/deep/Beta.so"},
      {"dElTa", "lx/Delta.so"},  {" Gamma ", "vst/gamma.so"},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(resolvePlugin(name, environment).path, path(expected)) << name;
  }
  // With both variables unset, the home folder's .vst is searched.
  EXPECT_EQ(resolvePlugin("epsilon", {std::nullopt, std::nullopt, path("home")}).path,
            path("home/.vst/Epsilon.so"));
}

TEST_F(PluginSearchTest, APathIsUsedAsGiven) {
  // Each holds a slash or ends in .so, and is returned exactly as given, whether or not it exists
  // and even when relative.
  for (const char* given : {"/no/such/plugin", "relative/name", "here.so", "vst/Alpha.so"})
    EXPECT_EQ(resolvePlugin(given, paths("vst", "lx")).path, given);
}

TEST_F(PluginSearchTest, AnEffectNameMeansItsLibraryWhenNoFileNameMatches) {
  // No file is called probe, so the effect name read from the library is matched, ignoring case;
  // the missing second folder causes no error.
  EXPECT_EQ(resolvePlugin("PROBE", paths("solo", "elsewhere/none")).path, path("solo/renamed.so"));
}

TEST_F(PluginSearchTest, AnAmbiguousNameListsTheCandidates) {
  struct Case {
    std::string name;
    std::vector<std::string> candidates;
  };
  // Same-named files with different bytes are ambiguous; for probe every library whose effect name
  // matches is listed, vst before lx, and alias.so is left out as a second name of Alpha.so.
  const Case cases[] = {
      {"alpha", {"vst/Alpha.so", "lx/ALPHA.so"}},
      {"probe",
       {"vst/Alpha.so", "vst/gamma.so", "vst/sub/deep/Beta.so", "lx/ALPHA.so", "lx/Delta.so"}},
  };
  for (const Case& c : cases) {
    try {
      resolvePlugin(c.name, paths("vst", "lx"));
      ADD_FAILURE() << c.name << " was taken as unambiguous";
    } catch (const UserError& error) {
      EXPECT_EQ(error.what(), "\"" + c.name + "\" could mean any of " + pathList(c.candidates) +
                                  "; give the path of the one you want");
    }
  }
}

TEST_F(PluginSearchTest, AMissingNameSaysWhereItLookedAndWhatItCouldNotLoad) {
  fs::create_directory(path("broken"));
  fs::copy_file(CRASH_PLUGIN, path("broken/crash.so"));
  fs::copy_file(HANG_PLUGIN, path("broken/hang.so"));
  const SearchEnvironment environment = paths("solo", "broken");
  // The crashing and hanging libraries do not stop a name that a good library answers to.
  EXPECT_EQ(resolvePlugin("probe", environment, testing::kShortScanLimit).path,
            path("solo/renamed.so"));
  try {
    resolvePlugin("nothing", environment, testing::kShortScanLimit);
    ADD_FAILURE() << "a missing name was found";
  } catch (const UserError& error) {
    // When nothing matches, the message lists the folders searched and each library that failed to
    // load, with its reason.
    EXPECT_EQ(error.what(), "no plug-in named \"nothing\" in " + path("solo") + ", " +
                                path("broken") +
                                " (from VST_PATH and LXVST_PATH); 2 of the libraries there "
                                "could not be loaded: " +
                                path("broken/crash.so") + " (crashed (signal 11, SIGSEGV)), " +
                                path("broken/hang.so") + " (did not answer within 1 s)");
  }
}

// The README's per-user and system installs side by side: one plug-in.
TEST_F(PluginSearchTest, CopiesOfOneFileMeanTheFirstInSearchOrder) {
  fs::create_directories(dir.path("system"));
  // A byte-for-byte copy of vst/Alpha.so, so both installs count as one plug-in.
  fs::copy_file(PROBE_PLUGIN, dir.path("system/Alpha.so"));
  const PluginChoice choice = resolvePlugin("alpha", paths("vst", "system"));
  EXPECT_EQ(choice.path, path("vst/Alpha.so"));
  // The first folder in search order wins, and the note names the other place.
  EXPECT_EQ(choice.note, "\"alpha\" is installed 2 times, the same file each time; using " +
                             path("vst/Alpha.so") + " (also at " + path("system/Alpha.so") + ")");
  // A name found once carries no note.
  EXPECT_EQ(resolvePlugin("gamma", paths("vst", "lx")).note, "");
}

TEST_F(PluginSearchTest, AMistypedNameGetsTheNearestOne) {
  struct Case {
    std::string name;
    std::string suggestion;  // empty: none
  };
  // Each mistyped name is close to a file name or an effect name, and the suggestion keeps the
  // spelling it was found under; a name near none gets no suggestion.
  const Case cases[] = {
      {"renamd", "; did you mean \"renamed\"?"},
      {"Prob", "; did you mean \"Probe\"?"},
      {"renamed-old", "; did you mean \"renamed\"?"},
      {"zzzzzz", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      resolvePlugin(c.name, paths("solo", "elsewhere/none"));
      ADD_FAILURE() << "found";
    } catch (const UserError& error) {
      EXPECT_EQ(error.what(), "no plug-in named \"" + c.name + "\" in " + path("solo") + ", " +
                                  path("elsewhere/none") + " (from VST_PATH and LXVST_PATH)" +
                                  c.suggestion);
    }
  }
}

}  // namespace
}  // namespace vstrender
