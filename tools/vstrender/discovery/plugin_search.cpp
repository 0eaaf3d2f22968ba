/*
 * Decides which folders to search from VST_PATH, LXVST_PATH and HOME, walks them for ".so" files
 * with LibraryWalk, and merges paths that share a real path into one FoundLibrary. resolvePlugin
 * turns a command-line name into one library: first by file name, then, only if that fails, by
 * scanning every library for its effect name. Several byte-identical matches resolve to the first
 * in search order. Other outcomes throw a UserError that lists the folders searched, a suggestion
 * from nearestName and the libraries that failed to load.
 */
#include "plugin_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "file_access.h"
#include "text.h"
#include "user_error.h"

namespace vstrender {
namespace {

constexpr const char* kLibrarySuffix = ".so";

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  // An empty value is treated like an unset one, so VST_PATH= falls back to the default folders.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

void addFolders(const std::string& list, std::vector<std::string>& folders) {
  size_t start = 0;
  // Empty pieces are dropped, and the loop runs while start <= size so the last piece is taken:
  // "a::b:" gives a and b, and "" gives nothing.
  while (start <= list.size()) {
    const size_t end = std::min(list.find(':', start), list.size());
    if (end > start) folders.push_back(list.substr(start, end - start));
    start = end + 1;
  }
}

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// The form in which names are compared: lower case, without surrounding blanks.
std::string nameKey(const std::string& name) {
  // Only spaces and tabs are trimmed, so "  Reverb\t" becomes "reverb", and an all-blank name
  // yields "".
  const size_t first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return lowerCase(name.substr(first, name.find_last_not_of(" \t") - first + 1));
}

// The file name without its folder and ".so".
std::string fileStem(const std::string& path) {
  // With no '/', npos + 1 wraps to 0 and the whole name is kept; the resize assumes that the path
  // ends in ".so", as every found library does.
  std::string name = path.substr(path.rfind('/') + 1);
  name.resize(name.size() - std::char_traits<char>::length(kLibrarySuffix));
  return name;
}

std::string fileNameKey(const std::string& path) { return nameKey(fileStem(path)); }

bool allSameBytes(const std::vector<std::string>& paths) {
  const std::vector<uint8_t> first = readWholeFile(paths.front(), "plug-in");
  return std::all_of(paths.begin() + 1, paths.end(), [&first](const std::string& path) {
    return readWholeFile(path, "plug-in") == first;
  });
}

// The name a mistyped `key` most likely meant: one within a third of its
// length in edits, or one that holds it or that it holds.
std::optional<std::string> nearestName(const std::string& key,
                                       const std::vector<std::string>& names) {
  std::optional<std::string> nearest;
  // A match must be within max(1, len/3) edits, since the comparison below is strict: for "reverb"
  // (6) that is 2, and for "rv" it is 1.
  size_t best = std::max<size_t>(1, key.size() / 3) + 1;
  for (const std::string& name : names) {
    const std::string other = nameKey(name);
    if (other.empty()) continue;
    // Containment counts as distance 0 only for keys of three or more characters, so a short key
    // does not match every name that holds it.
    const bool contains = key.size() >= 3 && (other.find(key) != std::string::npos ||
                                              key.find(other) != std::string::npos);
    const size_t distance = contains ? 0 : editDistance(key, other);
    // The strict comparison keeps the earliest name among equally near ones.
    if (distance < best) {
      best = distance;
      nearest = name;
    }
  }
  return nearest;
}

class LibraryWalk {
 public:
  void searchFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat status;
    // stat follows symlinks, so a link to a folder is entered; paths that cannot be stat'ed, such
    // as broken links, are skipped.
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
    // Folders are keyed by device and inode, so a folder reached again through any path, including
    // a symlink cycle, is walked once.
    if (!visitedFolders.insert({status.st_dev, status.st_ino}).second) return;
    for (const std::string& name : entryNames(folder)) {
      // At the root this avoids "//name"; trailing slashes were stripped above, but "/" itself is
      // kept.
      const std::string path = (folder == "/" ? "" : folder) + "/" + name;
      if (stat(path.c_str(), &status) != 0) continue;
      if (S_ISDIR(status.st_mode)) {
        searchFolder(path);
      } else if (S_ISREG(status.st_mode) && endsWith(name, kLibrarySuffix)) {
        addLibrary(path);
      }
    }
  }

  // This can only be called on an rvalue, as in std::move(walk).libraries(), because it moves the
  // list out.
  std::vector<FoundLibrary> libraries() && { return std::move(found); }

 private:
  static std::vector<std::string> entryNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    // Sorting gives the name order that findLibraries promises, whatever order readdir returns.
    std::sort(names.begin(), names.end());
    return names;
  }

  void addLibrary(const std::string& path) {
    char real[PATH_MAX];
    // When realpath fails, the path itself is the key, so such a file is merged only with the same
    // path.
    const std::string key = realpath(path.c_str(), real) ? real : path;
    const auto [known, added] = indexByRealPath.emplace(key, found.size());
    if (added) {
      // The first path reached becomes `path`, and any later path with the same key is appended as
      // an alias of it.
      found.push_back({path, {}});
    } else {
      found[known->second].aliases.push_back(path);
    }
  }

  std::set<std::pair<dev_t, ino_t>> visitedFolders;
  std::map<std::string, size_t> indexByRealPath;
  std::vector<FoundLibrary> found;
};

// The path by which `library` carries the file name `key`, if any.
std::optional<std::string> pathNamed(const FoundLibrary& library, const std::string& key) {
  // The name may match through an alias alone, as when a link "rev.so" points to "reverb-2.so",
  // and then that alias is returned.
  if (fileNameKey(library.path) == key) return library.path;
  for (const std::string& alias : library.aliases) {
    if (fileNameKey(alias) == key) return alias;
  }
  return std::nullopt;
}

}  // namespace

SearchEnvironment processSearchEnvironment() {
  return {variable("VST_PATH"), variable("LXVST_PATH"), variable("HOME").value_or("")};
}

std::vector<std::string> pluginFolders(const SearchEnvironment& environment) {
  std::vector<std::string> folders;
  // When either variable is set, only its folders are searched and the defaults are ignored, even
  // if the list yields no folder.
  if (environment.vstPath || environment.lxvstPath) {
    addFolders(environment.vstPath.value_or(""), folders);
    addFolders(environment.lxvstPath.value_or(""), folders);
    return folders;
  }
  if (!environment.home.empty()) {
    folders.push_back(environment.home + "/.vst");
    folders.push_back(environment.home + "/.lxvst");
  }
  for (const char* folder :
       {"/usr/local/lib/vst", "/usr/lib/vst", "/usr/local/lib/lxvst", "/usr/lib/lxvst"}) {
    folders.push_back(folder);
  }
  return folders;
}

std::string searchedFoldersText(const SearchEnvironment& environment) {
  const std::vector<std::string> folders = pluginFolders(environment);
  // VST_PATH=":" is one case that gives no folders, and the text then says "no folder".
  const std::string list = folders.empty() ? "no folder" : joined(folders);
  if (environment.vstPath || environment.lxvstPath) return list + " (from VST_PATH and LXVST_PATH)";
  return list + " (set VST_PATH or LXVST_PATH to look elsewhere)";
}

std::vector<FoundLibrary> findLibraries(const std::vector<std::string>& folders) {
  LibraryWalk walk;
  for (const std::string& folder : folders) walk.searchFolder(folder);
  return std::move(walk).libraries();
}

bool isPluginPath(const std::string& nameOrPath) {
  return nameOrPath.find('/') != std::string::npos || endsWith(nameOrPath, kLibrarySuffix);
}

PluginChoice resolvePlugin(const std::string& nameOrPath, const SearchEnvironment& environment,
                           std::chrono::milliseconds timeLimit) {
  // A path is returned as given, without checking that it exists.
  if (isPluginPath(nameOrPath)) return {nameOrPath, ""};
  const std::string key = nameKey(nameOrPath);
  const std::vector<FoundLibrary> libraries = findLibraries(pluginFolders(environment));

  std::vector<std::string> candidates;
  std::vector<std::string> knownNames;
  for (const FoundLibrary& library : libraries) {
    if (const std::optional<std::string> path = pathNamed(library, key))
      candidates.push_back(*path);
    knownNames.push_back(fileStem(library.path));
    for (const std::string& alias : library.aliases) knownNames.push_back(fileStem(alias));
  }
  std::vector<std::string> unloadable;
  // Effect names are scanned only when no file name matched; each library then costs a child
  // process bounded by timeLimit. Scans use `path`, not aliases.
  if (candidates.empty()) {
    for (const FoundLibrary& library : libraries) {
      const ScanResult scan = scanLibrary(library.path, timeLimit);
      if (!scan.facts) {
        unloadable.push_back(library.path + " (" + scan.failure + ")");
      } else if (nameKey(scan.facts->effectName) == key) {
        candidates.push_back(library.path);
      } else {
        // Effect names that do not match are kept as suggestions alongside file stems.
        knownNames.push_back(scan.facts->effectName);
      }
    }
  }

  const std::string quotedName = "\"" + nameOrPath + "\"";
  if (candidates.size() == 1) return {candidates.front(), ""};
  if (candidates.size() > 1) {
    // The same library installed twice, per user and for the system, is
    // one plug-in: hosts take the first in their search order.
    if (allSameBytes(candidates)) {
      const std::vector<std::string> others(candidates.begin() + 1, candidates.end());
      return {candidates.front(), quotedName + " is installed " +
                                      std::to_string(candidates.size()) +
                                      " times, the same file each time; using " +
                                      candidates.front() + " (also at " + joined(others) + ")"};
    }
    // Candidates that differ leave no choice to make, so the user must give a path.
    throw UserError(quotedName + " could mean any of " + joined(candidates) +
                    "; give the path of the one you want");
  }
  std::string message =
      "no plug-in named " + quotedName + " in " + searchedFoldersText(environment);
  if (const std::optional<std::string> near = nearestName(key, knownNames))
    message += "; did you mean \"" + *near + "\"?";
  if (!unloadable.empty()) {
    message += "; " + std::to_string(unloadable.size()) +
               " of the libraries there could not be loaded: " + joined(unloadable);
  }
  throw UserError(message);
}

}  // namespace vstrender
