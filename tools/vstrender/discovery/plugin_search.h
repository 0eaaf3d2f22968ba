// Where vstrender looks for installed plug-ins, and which library a name on
// the command line means.
//
// A PLUGIN argument that holds a '/' or ends in ".so" is a path and is used
// as given. Anything else is a name, looked up in the plug-in folders: it
// means the library whose file name without ".so" it matches, and only when
// no file name matches, the library whose effect name it matches; both
// ignore case and surrounding blanks. File names come first because they
// need no plug-in loaded, while effect names need every library scanned.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "plugin_scan.h"

namespace vstrender {

struct SearchEnvironment {
  std::optional<std::string> vstPath;    // VST_PATH, colon-separated folders
  std::optional<std::string> lxvstPath;  // LXVST_PATH, the same
  std::string home;                      // empty when HOME is not set
};

// Reads VST_PATH, LXVST_PATH and HOME; an empty variable counts as unset.
SearchEnvironment processSearchEnvironment();

// The folders of VST_PATH and then of LXVST_PATH when either is set, else
// ~/.vst, ~/.lxvst, /usr/local/lib/vst, /usr/lib/vst, /usr/local/lib/lxvst
// and /usr/lib/lxvst. Folders that do not exist are listed too.
std::vector<std::string> pluginFolders(const SearchEnvironment& environment);

// The folders searched, and where that list came from, for messages.
std::string searchedFoldersText(const SearchEnvironment& environment);

// A library the search reached, by one path or by several through symlinks.
struct FoundLibrary {
  std::string path;  // the first path in search order
  std::vector<std::string> aliases;
};

// Every ".so" file under `folders`, searched recursively with symlinks
// followed, in folder order and then name order. A folder reached twice is
// searched once, which ends symlink cycles; a library reached twice is one
// FoundLibrary, told apart by its real path.
std::vector<FoundLibrary> findLibraries(const std::vector<std::string>& folders);

bool isPluginPath(const std::string& nameOrPath);

struct PluginChoice {
  std::string path;
  std::string note;  // what the user should know of the choice, or empty
};

// The path of the library that `nameOrPath` means. A name that matches
// copies of one file, byte for byte, means the first in search order, and
// the note says so. Throws UserError when a name matches no library, saying
// where it looked, the nearest name there and the libraries that could not
// be loaded, or matches different libraries, listing them. `timeLimit`
// bounds each library's scan for its effect name.
PluginChoice resolvePlugin(const std::string& nameOrPath, const SearchEnvironment& environment,
                           std::chrono::milliseconds timeLimit = kDefaultIsolationTimeLimit);

}  // namespace vstrender
