#include "messages.h"

#include <cstdio>

#include "text.h"

namespace vstrender {

void note(const std::string& text) {
  std::fprintf(stderr, "vstrender: note: %s\n", displayText(text).c_str());
}

void error(const std::string& text) {
  std::fprintf(stderr, "vstrender: %s\n", displayText(text).c_str());
}

}  // namespace vstrender
