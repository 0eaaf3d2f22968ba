/*
 * Helpers that turn raw bytes into text that can be printed or compared. A strict UTF-8 validator,
 * sequenceLength, is shared by displayText, which escapes terminal controls and ill-formed bytes,
 * and by codePoints, which decodes and puts U+FFFD in place of bad bytes. The other functions
 * encode code points, format codes and offsets, and measure how far apart two names are.
 */
#include "text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace vstrender {
namespace {

void appendEscaped(std::string& out, unsigned char byte) {
  char escaped[8];
  // The result is always four characters plus the terminator, so the eight-byte buffer suffices;
  // byte 0x1B becomes \x1B.
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  out += escaped;
}

// A byte past the end counts as no continuation, so a sequence cut short by the end of the text is
// ill-formed.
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
  // Leads C0 and C1 are left out because they could only encode overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(text, at + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // No overlong forms and no surrogates.
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(text, at + 1, low, high) && continuation(text, at + 2) ? 3 : 0;
  }
  // After F0 the second byte must be 90 or more to rule out overlong forms, and after F4 at most
  // 8F to stay at or below U+10FFFF; leads F5 to FF fall through to 0.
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
  // Each byte goes through unsigned char because passing a negative char to std::tolower is
  // undefined.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string fourCharText(int32_t code) {
  const auto bits = static_cast<uint32_t>(code);
  std::string text = "'";
  // The most significant byte comes first, so 0x56737450 reads 'VstP'; one unprintable byte drops
  // the quoted form for the whole code, as 0x00001234 does on its leading 0x00.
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
    // C1 is U+0080 to U+009F, which UTF-8 spells C2 80 to C2 9F; so ESC followed by [ becomes
    // \x1B[ while C3 A9 passes through.
    const bool control = length == 1 ? (lead < 0x20 && lead != '\t') || lead == 0x7F
                                     : length == 2 && lead == 0xC2 &&
                                           static_cast<unsigned char>(text[at + 1]) <= 0x9F;
    if (length == 0 || control) {
      // An ill-formed lead is escaped on its own and the scan resumes at the next byte, so a valid
      // sequence right after it is still shown as text.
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

std::vector<uint32_t> codePoints(const std::string& text) {
  constexpr uint32_t kReplacement = 0xFFFD;
  std::vector<uint32_t> codes;
  for (size_t at = 0; at < text.size();) {
    const size_t length = sequenceLength(text, at);
    if (length == 0) {
      codes.push_back(kReplacement);
      ++at;
      continue;
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead keeps 7 - length payload bits (mask 0x1F, 0x0F or 0x07) and each continuation adds
    // six: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t i = 1; i < length; ++i)
      code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
    codes.push_back(code);
    at += length;
  }
  return codes;
}

std::string utf8(uint32_t code) {
  std::string bytes;
  if (code < 0x80) {
    bytes += static_cast<char>(code);
  } else if (code < 0x800) {
    bytes += static_cast<char>(0xC0 | (code >> 6));
    bytes += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    bytes += static_cast<char>(0xE0 | (code >> 12));
    bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (code >> 18));
    bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (code & 0x3F));
  }
  return bytes;
}

size_t editDistance(const std::string& first, const std::string& second) {
  std::vector<size_t> previous(second.size() + 1), current(second.size() + 1);
  for (size_t j = 0; j <= second.size(); ++j) previous[j] = j;
  for (size_t i = 1; i <= first.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= second.size(); ++j) {
      const size_t substitution = previous[j - 1] + (first[i - 1] == second[j - 1] ? 0 : 1);
      // Two rows of the Levenshtein table suffice; the swap below leaves the newest row in
      // `previous`, so an empty `first` yields second.size(), and "reverb" to "revreb" yields 2.
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
    }
    std::swap(previous, current);
  }
  return previous[second.size()];
}

std::string offsetText(size_t offset) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%zx", offset);
  return text;
}

}  // namespace vstrender
