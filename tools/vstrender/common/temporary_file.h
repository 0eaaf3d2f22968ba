// A file written under a temporary name beside its final one and renamed
// into place once complete: no reader ever sees half a file, and a write
// that fails, is interrupted or meets a crashing plug-in leaves nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vstrender {

class TemporaryFile {
 public:
  // Creates the temporary file at once, so that a folder that cannot be
  // written is known before any work is done; throws UserError naming
  // `finalPath`.
  explicit TemporaryFile(const std::string& finalPath);
  // Removes the temporary file unless it was committed.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return temporaryPath; }
  const std::string& destination() const { return finalPath; }
  // Renames the file into place; throws UserError.
  void commit();

 private:
  std::string finalPath;
  std::string temporaryPath;
  int cleanupSlot = -1;
  bool committed = false;
};

// Writes `bytes` to a TemporaryFile made earlier, and commits it.
void writeAndCommit(TemporaryFile& file, const std::vector<uint8_t>& bytes);

}  // namespace vstrender
