#include "messages.h"

#include <cstdio>

namespace vstrender {

void note(const std::string& text) { std::fprintf(stderr, "vstrender: note: %s\n", text.c_str()); }

}  // namespace vstrender
