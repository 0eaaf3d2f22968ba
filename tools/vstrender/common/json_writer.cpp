/*
 * Writes JSON into one string as calls arrive, with no check that they nest correctly. Each open
 * object or array keeps a flag for whether it holds a value yet, and separate() uses that flag to
 * place commas. afterKey suppresses the comma between a key and its value, because the key already
 * placed one.
 */
#include "json_writer.h"

#include <cmath>
#include <cstdio>

#include "text.h"

namespace vstrender {

void JsonWriter::separate() {
  // A value that follows a key belongs to that key and takes no comma.
  if (afterKey) {
    afterKey = false;
    return;
  }
  if (!holdsValue.empty()) {
    // For {"a":1,"b":2}: key a finds the flag false and sets it, value 1 follows a key, and key b
    // finds the flag true and writes ','.
    if (holdsValue.back()) out += ',';
    holdsValue.back() = true;
  }
}

JsonWriter& JsonWriter::beginObject() {
  separate();
  out += '{';
  holdsValue.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  out += '}';
  holdsValue.pop_back();
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  separate();
  out += '[';
  holdsValue.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::endArray() {
  out += ']';
  holdsValue.pop_back();
  return *this;
}

JsonWriter& JsonWriter::key(const std::string& name) {
  separate();
  out += jsonString(name) + ':';
  afterKey = true;
  return *this;
}

JsonWriter& JsonWriter::value(const std::string& text) {
  separate();
  out += jsonString(text);
  return *this;
}

JsonWriter& JsonWriter::value(int64_t number) {
  separate();
  out += std::to_string(number);
  return *this;
}

JsonWriter& JsonWriter::value(double number) {
  // Infinities and NaN go to null, which still calls separate().
  if (!std::isfinite(number)) return null();
  separate();
  char text[32];
  // %.9g prints 0.1 as "0.1" and 1e21 as "1e+21".
  std::snprintf(text, sizeof text, "%.9g", number);
  out += text;
  return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
  separate();
  out += flag ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out += "null";
  return *this;
}

std::string jsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const uint32_t code : codePoints(text)) {
    if (code == '"' || code == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(code);
    } else if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", code);
      quoted += escaped;
    } else {
      // Any other code point is re-encoded as UTF-8.
      quoted += utf8(code);
    }
  }
  return quoted + "\"";
}

}  // namespace vstrender
