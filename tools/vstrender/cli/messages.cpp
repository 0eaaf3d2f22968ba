/*
 * Writes notes and errors to stderr under the vstrender prefix, through displayText. Notes prints
 * each note at once or keeps it.
 */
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

void Notes::add(const std::string& text) {
  if (keeping) {
    texts.push_back(text);
  } else {
    note(text);
  }
}

}  // namespace vstrender
