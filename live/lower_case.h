// Names the player types (parameters, map actions) are matched in any
// letter case.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace quarvine::live {

inline std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace quarvine::live
