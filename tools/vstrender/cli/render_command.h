// vstrender's render: the plug-in played into an audio file, with a summary
// line of what came out.
#pragma once

#include <ostream>

#include "options.h"

namespace vstrender {

// Throws UserError; nothing is left under the output's name unless the
// render finished.
void runRender(const Options& options, std::ostream& out);

}  // namespace vstrender
