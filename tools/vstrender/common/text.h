// Text as vstrender compares and shows it.
#pragma once

#include <cstdint>
#include <string>

namespace vstrender {

// ASCII letters in lower case, the rest as it is: names are compared so.
std::string lowerCase(std::string text);

// A four-character code as hosts show unique ids and files mark their
// records: the characters in quotes when all four are printable, else the
// number in hex, as in 'VstP' or 0x00001234.
std::string fourCharText(int32_t code);

// A byte's offset in a file, in hex as in 0x1a.
std::string offsetText(size_t offset);

}  // namespace vstrender
