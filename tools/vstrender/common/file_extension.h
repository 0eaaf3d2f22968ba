// The extension of a file's name, which chooses the file's format.
#pragma once

#include <string>

namespace vstrender {

// The text after the last dot of the name's last component, in lower case;
// empty when that component has no dot.
std::string lowerExtension(const std::string& path);

}  // namespace vstrender
