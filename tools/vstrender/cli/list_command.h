// vstrender --list: the plug-ins installed in the plug-in folders.
#pragma once

#include <ostream>

namespace vstrender {

// Lists the installed plug-ins on `out`, the libraries it skipped on stderr.
void runList(std::ostream& out);

}  // namespace vstrender
