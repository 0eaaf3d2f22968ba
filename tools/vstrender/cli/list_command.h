// vstrender --list: the plug-ins installed in the plug-in folders.
#pragma once

#include <ostream>

#include "options.h"

namespace vstrender {

// Lists the installed plug-ins on `out`, the libraries it skipped on
// stderr; with --json, all of it as one object on `out`.
void runList(const Options& options, std::ostream& out);

}  // namespace vstrender
