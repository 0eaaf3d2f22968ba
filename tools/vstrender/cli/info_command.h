// vstrender --info: what a host learns about a plug-in, asked in a child
// process of its own, as --list asks, so that a plug-in that crashes or
// hangs there is reported and stopped.
#pragma once

#include <chrono>
#include <ostream>

#include "isolated_call.h"
#include "options.h"

namespace vstrender {

// Throws UserError naming the plug-in when it cannot be loaded or asked, or
// does not answer within `timeLimit`.
void runInfo(const Options& options, std::ostream& out,
             std::chrono::milliseconds timeLimit = kDefaultIsolationTimeLimit);

}  // namespace vstrender
