/*
 * Takes the lower-cased text after the last dot of a path's final component.
 */
#include "file_extension.h"

#include "text.h"

namespace vstrender {

std::string lowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // "dir.d/file" gives "" because the dot lies before the slash; "a.WAV" gives "wav", and "a."
  // gives "".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return lowerCase(path.substr(dot + 1));
}

}  // namespace vstrender
