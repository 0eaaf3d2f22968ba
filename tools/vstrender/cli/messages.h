// What vstrender says on stderr beside its results.
#pragma once

#include <string>

namespace vstrender {

// "vstrender: note: TEXT", for what a render did that its user should know.
void note(const std::string& text);

// "vstrender: TEXT", for what ended the command.
void error(const std::string& text);

}  // namespace vstrender
