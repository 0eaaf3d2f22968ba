// What vstrender does for each of its modes: --info, --list, a render.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "options.h"
#include "plugin.h"
#include "renderer.h"

namespace vstrender {

// Plays the prepared plug-in into `outputPath` and prints the summary line
// to `out`, with the samples clipped and each of `remarks` on it. Throws
// UserError; nothing is left under `outputPath` unless it succeeds.
void renderToFile(Plugin& plugin, const Performance& performance, const std::string& outputPath,
                  std::ostream& out, SampleBits bits, const std::vector<std::string>& remarks);

void runInfo(const Options& options, std::ostream& out);
void runRender(const Options& options, std::ostream& out);
// Lists the installed plug-ins on `out`, the libraries it skipped on stderr.
void runList(std::ostream& out);

}  // namespace vstrender
