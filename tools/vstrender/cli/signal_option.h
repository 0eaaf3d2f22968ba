// The generated input named on the command line as KIND[:ARGUMENT]:
// silence, sine[:HZ], noise or impulses[:TIME].
#pragma once

#include <string>

#include "signal_generator.h"

namespace vstrender {

// Throws UsageError naming --signal.
SignalSettings parseSignalOption(const std::string& text);

}  // namespace vstrender
