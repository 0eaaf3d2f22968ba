// What vstrender says on stderr beside its results.
#pragma once

#include <string>
#include <vector>

namespace vstrender {

// "vstrender: note: TEXT", for what a render did that its user should know.
void note(const std::string& text);

// "vstrender: TEXT", for what ended the command.
void error(const std::string& text);

// The notes of a command: printed as they come, or kept for the JSON
// object that ends the command, so that its output is that object alone.
class Notes {
 public:
  explicit Notes(bool keep) : keeping(keep) {}

  void add(const std::string& text);
  const std::vector<std::string>& kept() const { return texts; }

 private:
  bool keeping;
  std::vector<std::string> texts;
};

}  // namespace vstrender
