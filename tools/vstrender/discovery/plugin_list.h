// vstrender --list: every plug-in installed in the plug-in folders.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>

#include "plugin_scan.h"
#include "plugin_search.h"

namespace vstrender {

// Scans each library that findLibraries finds, in its order, and hands
// each result to `found` as it comes.
void scanInstalledPlugins(const SearchEnvironment& environment,
                          const std::function<void(const ScanResult&)>& found,
                          std::chrono::milliseconds timeLimit = kDefaultIsolationTimeLimit);

// Writes one scanResultLine per plug-in to `out` and one per library it
// skipped to `err`, or one line to `err` naming the folders when there is
// no library at all. Returns the number of plug-ins listed.
int listPlugins(const SearchEnvironment& environment, std::ostream& out, std::ostream& err,
                std::chrono::milliseconds timeLimit = kDefaultIsolationTimeLimit);

}  // namespace vstrender
