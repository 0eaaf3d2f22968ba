/*
 * Wraps stat and file streams so that every file the tool reads or writes is checked with the same
 * messages. readWholeFile checks for a regular file before reading all of its bytes, and sameFile
 * compares files by device and inode, or by canonical name when one of them does not exist yet.
 */
#include "file_access.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vstrender {

void requireRegularFile(const std::string& path, const std::string& kind) {
  struct stat status;
  // stat follows links, so a link to a regular file passes.
  if (stat(path.c_str(), &status) != 0) throw UserError(path + ": no such " + kind + " file");
  if (!S_ISREG(status.st_mode)) throw UserError(path + ": not a regular file");
}

std::vector<uint8_t> readWholeFile(const std::string& path, const std::string& kind) {
  requireRegularFile(path, kind);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UserError(path + ": cannot open " + kind + " file");
  // The extra parentheses keep this from parsing as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  // Only badbit counts as a failure; reaching the end of the file is expected.
  if (in.bad()) throw UserError(path + ": cannot read " + kind + " file");
  return bytes;
}

void requireWritableName(const std::string& path) {
  struct stat status;
  // A missing name or an existing file passes; only an existing folder is refused.
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    throw UsageError(path + ": is a folder; give the name of a file to write");
  }
}

bool sameFile(const std::string& first, const std::string& second) {
  struct stat a, b;
  // When both files exist, device and inode decide, so hard links and symbolic links to one file
  // match.
  if (stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0)
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  // A file yet to be written is the same as another only by its name.
  std::error_code error;
  // weakly_canonical resolves the existing leading part and normalises the rest; any error counts
  // as different files.
  const std::filesystem::path one = std::filesystem::weakly_canonical(first, error);
  if (error) return false;
  const std::filesystem::path two = std::filesystem::weakly_canonical(second, error);
  return !error && one == two;
}

}  // namespace vstrender
