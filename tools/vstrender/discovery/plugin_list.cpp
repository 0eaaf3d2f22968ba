/*
 * Scans each library found in the plug-in folders, each in a child process through scanLibrary,
 * and prints one line per result.
 */
#include "plugin_list.h"

#include "text.h"

namespace vstrender {

void scanInstalledPlugins(const SearchEnvironment& environment,
                          const std::function<void(const ScanResult&)>& found,
                          std::chrono::milliseconds timeLimit) {
  for (const FoundLibrary& library : findLibraries(pluginFolders(environment)))
    found(scanLibrary(library.path, timeLimit));
}

int listPlugins(const SearchEnvironment& environment, std::ostream& out, std::ostream& err,
                std::chrono::milliseconds timeLimit) {
  int listed = 0;
  int skipped = 0;
  scanInstalledPlugins(
      environment,
      [&](const ScanResult& scan) {
        (scan.facts ? out : err) << scanResultLine(scan) << "\n";
        // Loaded libraries go to out and count as listed, the rest go to err as skipped, so only a
        // run that found no library at all prints the folders message.
        ++(scan.facts ? listed : skipped);
      },
      timeLimit);
  if (listed + skipped == 0)
    err << "no plug-in libraries in " << displayText(searchedFoldersText(environment)) << "\n";
  return listed;
}

}  // namespace vstrender
