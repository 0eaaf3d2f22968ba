// Programs run by tests: to the end with their output captured, or in the
// background (servers, hosts) until the test stops them; and temporary
// folders that go with the test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quarvine::testing {

struct ProcessResult {
  int exitCode = -1;  // the signal number, negated, when the process was killed
  std::string out;
  std::string err;
};

// Runs a program with the environment of the tests plus `extraEnvironment`
// ("NAME=value" entries, which override), without a shell; its standard
// input is empty.
ProcessResult runProcess(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extraEnvironment = {});

// Starts a program as runProcess does, with its output sent to the files
// given; waitForExit returns its exit code as ProcessResult::exitCode has it.
pid_t startProcess(const std::vector<std::string>& arguments,
                   const std::string& outPath = "/dev/null",
                   const std::string& errPath = "/dev/null",
                   const std::vector<std::string>& extraEnvironment = {});
int waitForExit(pid_t pid);

// A program running beside the test, in a process group of its own, its
// output and errors in one log file. Whatever is left of it when this goes
// is killed and reaped, also when the test fails.
class BackgroundProcess {
 public:
  // With `keepInputOpen`, its standard input stays open until closeInput(),
  // for programs that end at the end of their input. With `errorPath`, its
  // errors go there and its output alone to the log.
  BackgroundProcess(const std::vector<std::string>& arguments, const std::string& logPath,
                    const std::vector<std::string>& extraEnvironment = {},
                    bool keepInputOpen = false, const std::string& errorPath = {});
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  pid_t pid() const { return child; }
  void signal(int number) const;
  void closeInput();
  // The exit code (as runProcess has it) once it has ended, or nothing if
  // it still runs after `limit`.
  std::optional<int> waitFor(std::chrono::milliseconds limit);
  bool running();
  // What it has written so far.
  std::string log() const;

 private:
  pid_t child = -1;
  int input = -1;
  std::string logFile;
  std::optional<int> exitCode;
};

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string path(const std::string& name) const { return rootPath + "/" + name; }
  const std::string& root() const { return rootPath; }
  // Names of the entries in the folder, sorted.
  std::vector<std::string> entries() const;

 private:
  std::string rootPath;
};

std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);
// Polls `ready` every 20 ms until it is true or `limit` has passed.
template <typename Predicate>
bool waitUntil(Predicate ready, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace quarvine::testing
