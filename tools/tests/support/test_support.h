// Helpers shared by vstrender's tests: running the program, temporary
// folders, audio captured in memory, and the rule for things a test needs
// from the system.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio_buffer.h"
#include "child_process.h"
#include "renderer.h"

namespace vstrender::testing {

// Running programs and temporary folders, as every suite of the tree has them.
using quarvine::testing::fileExists;
using quarvine::testing::ProcessResult;
using quarvine::testing::runProcess;
using quarvine::testing::startProcess;
using quarvine::testing::TempDir;
using quarvine::testing::waitForExit;
using quarvine::testing::waitUntil;

// Runs vstrender with these arguments.
ProcessResult vstrender(std::vector<std::string> arguments,
                        const std::vector<std::string>& extraEnvironment = {});
// A file of the tests' data folder.
std::string dataFile(const std::string& name);

class MemorySink : public AudioSink {
 public:
  explicit MemorySink(int channels) : captured(static_cast<size_t>(channels)) {}
  void write(const float* const* channels, int frames) override;
  const std::vector<std::vector<float>>& channels() const { return captured; }

 private:
  std::vector<std::vector<float>> captured;
};

void writeWav(const std::string& path, const AudioBuffer& audio);
std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// The time limit for a plug-in scan in tests: short, so that a library that
// hangs costs a test a second.
constexpr std::chrono::milliseconds kShortScanLimit{1000};
// CI sets CI; there a missing system dependency fails the test.
inline bool inContinuousIntegration() { return std::getenv("CI") != nullptr; }

}  // namespace vstrender::testing

// Fails in CI, skips elsewhere, when `path` is missing; `package` names the
// Debian package that provides it.
#define VSTRENDER_REQUIRE_FILE(path, package)                                                \
  do {                                                                                       \
    if (!vstrender::testing::fileExists(path)) {                                             \
      if (vstrender::testing::inContinuousIntegration()) {                                   \
        FAIL() << (path) << " is missing; CI must install the Debian package " << (package); \
      }                                                                                      \
      GTEST_SKIP() << (path) << " is missing; install the Debian package " << (package);     \
    }                                                                                        \
  } while (false)
