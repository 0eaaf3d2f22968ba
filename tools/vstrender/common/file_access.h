// Reading the files named on the command line, with the checks and messages
// that every kind of file shares.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "user_error.h"

namespace vstrender {

// Throws UserError "PATH: no such KIND file" or "PATH: not a regular file".
void requireRegularFile(const std::string& path, const std::string& kind);

// The whole of a regular file; throws UserError naming it.
std::vector<uint8_t> readWholeFile(const std::string& path, const std::string& kind);

// Reads the whole file, then parses it: `parse` takes the bytes and throws
// std::runtime_error with a one-line fault, which becomes a UserError
// naming the file.
template <typename Parse>
auto parseWholeFile(const std::string& path, const std::string& kind, Parse parse) {
  const std::vector<uint8_t> bytes = readWholeFile(path, kind);
  try {
    return parse(bytes);
  } catch (const UserError&) {
    throw;
  } catch (const std::runtime_error& e) {
    throw UserError(path + ": " + e.what());
  }
}

// Throws UsageError when the name of a file to be written is a folder's.
void requireWritableName(const std::string& path);

// True when both names reach one existing file, through links or not, or
// name the same place for one that does not exist yet.
bool sameFile(const std::string& first, const std::string& second);

}  // namespace vstrender
