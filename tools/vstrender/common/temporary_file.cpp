/*
 * Creates the temporary file beside its target at construction, and registers it for removal on
 * interrupt before creating it. The file is removed by the destructor unless commit() has renamed
 * it into place. writeAndCommit reopens the file by its path, writes all the bytes, and commits
 * only when the write and the close both succeed.
 */
#include "temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "file_access.h"
#include "interrupt_cleanup.h"
#include "user_error.h"

namespace vstrender {

TemporaryFile::TemporaryFile(const std::string& target)
    : finalPath(target), temporaryPath(target + ".part-" + std::to_string(getpid())) {
  requireWritableName(finalPath);
  // Registered first: an interrupt between creating and registering would
  // leave the file behind.
  cleanupSlot = removeOnInterrupt(temporaryPath);
  // O_TRUNC empties any leftover file of the same name; 0666 is further limited by the umask.
  const int fd = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    // A constructor that throws gets no destructor call, so the slot is released here.
    forgetOnInterrupt(cleanupSlot);
    throw UserError(finalPath + ": cannot write: " + std::strerror(error));
  }
  // Closed at once: creating the file only proves that it can be written, and writers reopen it by
  // path.
  close(fd);
}

TemporaryFile::~TemporaryFile() {
  if (!committed) std::remove(temporaryPath.c_str());
  forgetOnInterrupt(cleanupSlot);
}

void TemporaryFile::commit() {
  // On POSIX, rename replaces an existing target in one step.
  if (std::rename(temporaryPath.c_str(), finalPath.c_str()) != 0) {
    throw UserError(finalPath +
                    ": cannot rename the finished file into place: " + std::strerror(errno));
  }
  committed = true;
  forgetOnInterrupt(cleanupSlot);
  // Reset so the destructor's forgetOnInterrupt, given -1, does nothing.
  cleanupSlot = -1;
}

void writeAndCommit(TemporaryFile& file, const std::vector<uint8_t>& bytes) {
  FILE* out = std::fopen(file.path().c_str(), "wb");
  if (out == nullptr)
    throw UserError(file.destination() + ": cannot write: " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Saved right after fwrite because fclose may change errno.
  const int writeError = errno;
  if (std::fclose(out) != 0 || !written) {
    throw UserError(file.destination() +
                    ": write failed: " + std::strerror(written ? errno : writeError));
  }
  file.commit();
}

}  // namespace vstrender
