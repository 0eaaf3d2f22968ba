// One JSON object as one line of text, written as it goes: objects and
// arrays nest, strings are escaped, and numbers that JSON cannot hold
// (infinities, NaN) are null.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vstrender {

class JsonWriter {
 public:
  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  // The key of the next value in an object.
  JsonWriter& key(const std::string& name);

  JsonWriter& value(const std::string& text);
  JsonWriter& value(const char* text) { return value(std::string(text)); }
  JsonWriter& value(int64_t number);
  JsonWriter& value(int number) { return value(static_cast<int64_t>(number)); }
  JsonWriter& value(double number);
  JsonWriter& value(bool flag);
  JsonWriter& null();

  // key(name).value(...) in one.
  template <typename Value>
  JsonWriter& field(const std::string& name, const Value& content) {
    return key(name).value(content);
  }

  const std::string& text() const { return out; }

 private:
  void separate();

  std::string out;
  // For each open object or array: whether it holds a value yet.
  std::vector<bool> holdsValue;
  bool afterKey = false;
};

// `text` as a JSON string, quotes included: UTF-8 passes, controls (C1 too)
// are escaped as \uNNNN, and bytes that are not UTF-8 become U+FFFD.
std::string jsonString(const std::string& text);

}  // namespace vstrender
