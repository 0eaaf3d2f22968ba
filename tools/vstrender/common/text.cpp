#include "text.h"

#include <cctype>
#include <cstdio>

namespace vstrender {

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string fourCharText(int32_t code) {
  const auto bits = static_cast<uint32_t>(code);
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<unsigned char>(bits >> shift);
    if (c < 0x20 || c >= 0x7F) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", bits);
      return hex;
    }
    text += static_cast<char>(c);
  }
  return text + "'";
}

std::string offsetText(size_t offset) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%zx", offset);
  return text;
}

}  // namespace vstrender
