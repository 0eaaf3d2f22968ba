// vstrender --info: what a host learns about a plug-in.
#pragma once

#include <ostream>

#include "options.h"

namespace vstrender {

void runInfo(const Options& options, std::ostream& out);

}  // namespace vstrender
