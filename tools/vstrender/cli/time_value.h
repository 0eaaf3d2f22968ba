// Times given on the command line: a number of seconds with an optional unit,
// "2", "4.5s" or "250ms".
#pragma once

#include <string>

namespace vstrender {

// Returns the time in seconds; throws UsageError naming `what` when the text
// is not a time, is negative or lies past the 24 hours of any render.
double parseTime(const std::string& text, const std::string& what);

}  // namespace vstrender
