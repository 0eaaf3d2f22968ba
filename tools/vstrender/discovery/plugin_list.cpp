#include "plugin_list.h"

#include "text.h"

namespace vstrender {

int listPlugins(const SearchEnvironment& environment, std::ostream& out, std::ostream& err,
                std::chrono::milliseconds timeLimit) {
  const std::vector<FoundLibrary> libraries = findLibraries(pluginFolders(environment));
  if (libraries.empty())
    err << "no plug-in libraries in " << displayText(searchedFoldersText(environment)) << "\n";
  int listed = 0;
  for (const FoundLibrary& library : libraries) {
    const ScanResult scan = scanLibrary(library.path, timeLimit);
    (scan.facts ? out : err) << scanResultLine(scan) << "\n";
    if (scan.facts) ++listed;
  }
  return listed;
}

}  // namespace vstrender
