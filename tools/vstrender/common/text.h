// Text as vstrender compares and shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vstrender {

// ASCII letters in lower case, the rest as it is: names are compared so.
std::string lowerCase(std::string text);

// A four-character code as hosts show unique ids and files mark their
// records: the characters in quotes when all four are printable, else the
// number in hex, as in 'VstP' or 0x00001234.
std::string fourCharText(int32_t code);

// Text from a plug-in, a folder or a file made safe to print: the controls
// that a terminal takes as commands (C0 but the tab, DEL, and C1 in UTF-8)
// and bytes that are not UTF-8 appear as \xNN; the rest, UTF-8 included,
// as it is.
std::string displayText(const std::string& text);

// The code points of UTF-8 text; a byte that is not part of a well-formed
// sequence is U+FFFD.
std::vector<uint32_t> codePoints(const std::string& text);

// A code point in UTF-8.
std::string utf8(uint32_t code);

// The edits (insertions, deletions, substitutions of a byte) that turn one
// text into the other.
size_t editDistance(const std::string& first, const std::string& second);

// A byte's offset in a file, in hex as in 0x1a.
std::string offsetText(size_t offset);

}  // namespace vstrender
