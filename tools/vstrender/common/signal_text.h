// Signals by number and name, as a crash is reported.
#pragma once

#include <string>

namespace vstrender {

// The name of a signal that ends a process, as in "SIGSEGV"; null for one
// not named here. Safe in a signal handler.
const char* signalName(int signalNumber);

// "signal 11, SIGSEGV", or "signal 42" for a signal without a name here.
std::string signalText(int signalNumber);

}  // namespace vstrender
