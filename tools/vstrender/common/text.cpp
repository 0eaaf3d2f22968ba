#include "text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace vstrender {
namespace {

void appendEscaped(std::string& out, unsigned char byte) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  out += escaped;
}

bool continuation(const std::string& text, size_t at, unsigned char low = 0x80,
                  unsigned char high = 0xBF) {
  if (at >= text.size()) return false;
  const auto c = static_cast<unsigned char>(text[at]);
  return c >= low && c <= high;
}

// The length of the well-formed UTF-8 sequence at `at`, 0 when there is none.
size_t sequenceLength(const std::string& text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(text, at + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // No overlong forms and no surrogates.
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(text, at + 1, low, high) && continuation(text, at + 2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(text, at + 1, low, high) && continuation(text, at + 2) &&
                   continuation(text, at + 3)
               ? 4
               : 0;
  }
  return 0;
}

}  // namespace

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

std::string displayText(const std::string& text) {
  std::string shown;
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = sequenceLength(text, at);
    const bool control = length == 1 ? (lead < 0x20 && lead != '\t') || lead == 0x7F
                                     : length == 2 && lead == 0xC2 &&
                                           static_cast<unsigned char>(text[at + 1]) <= 0x9F;
    if (length == 0 || control) {
      for (size_t i = 0; i < std::max<size_t>(length, 1); ++i)
        appendEscaped(shown, static_cast<unsigned char>(text[at + i]));
      at += std::max<size_t>(length, 1);
    } else {
      shown.append(text, at, length);
      at += length;
    }
  }
  return shown;
}

std::string offsetText(size_t offset) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%zx", offset);
  return text;
}

}  // namespace vstrender
