/*
 * Runs programs for tests through posix_spawnp without a shell, with standard input from a pipe or
 * /dev/null, output and errors sent to files, and the tests' environment merged with extra
 * entries. runProcess waits for the end and reads the output back from a TempDir that is removed
 * afterwards. BackgroundProcess starts its child in a process group of its own and records the
 * exit code the first time running() reaps it; after that it neither signals nor waits again, and
 * its destructor kills whatever group is left. TempDir makes a unique folder with mkdtemp and
 * removes the whole tree when it goes.
 */
#include "child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace quarvine::testing {
namespace {

// Depth first; lstat keeps a symbolic link to a folder from being followed, so the link itself is
// unlinked. Failures are ignored.
void removeTree(const std::string& path) {
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string child = path + "/" + name;
      struct stat status;
      if (lstat(child.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        removeTree(child);
      } else {
        unlink(child.c_str());
      }
    }
    closedir(dir);
  }
  rmdir(path.c_str());
}

// The tests' environment with `extra` over it.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
  // Extra entries come first; an inherited variable is kept only when no extra entry has its name.
  // Example: extra {"LANG=C"} with LANG=en inherited yields LANG=C alone.
  std::vector<std::string> environment = extra;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    // An entry without '=' makes find return npos, so the whole entry is the name.
    const std::string name = variable.substr(0, variable.find('='));
    const bool overridden = std::any_of(extra.begin(), extra.end(), [&](const std::string& e) {
      // A prefix test on name plus "=", so PATH is not overridden by an entry for PATHX.
      return e.rfind(name + "=", 0) == 0;
    });
    if (!overridden) environment.push_back(variable);
  }
  return environment;
}

// Spawns without a shell; the standard input is `inputFd`, or empty when
// it is -1; in a process group of its own when `ownGroup`.
pid_t spawn(const std::vector<std::string>& arguments, int inputFd, const std::string& outPath,
            const std::string& errPath, const std::vector<std::string>& extraEnvironment,
            bool ownGroup) {
  const std::vector<std::string> environment = environmentWith(extraEnvironment);
  std::vector<char*> argv, envp;
  // posix_spawnp takes non-const char pointers; the strings stay alive in arguments and
  // environment until the call returns.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (inputFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
  } else {
    // Without an input descriptor the child reads /dev/null and sees end of input at once.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Duplicating stdout rather than opening the same path twice gives both streams one file offset,
  // so neither overwrites the other.
  if (errPath == outPath) {
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Group 0 makes the child's group id equal to its pid, so kill(-child, ...) reaches everything
  // it starts in that group.
  if (ownGroup) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = 0;
  // posix_spawnp searches PATH for argv[0] and returns an error number instead of setting errno.
  const int spawnError =
      posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawnError != 0) {
    throw std::runtime_error("cannot run " + arguments[0] + ": " + std::strerror(spawnError));
  }
  return pid;
}

// A normal exit gives its status; a death by signal gives the negated signal number, e.g. signal
// 15 gives -15.
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status); }

}  // namespace

pid_t startProcess(const std::vector<std::string>& arguments, const std::string& outPath,
                   const std::string& errPath, const std::vector<std::string>& extraEnvironment) {
  return spawn(arguments, -1, outPath, errPath, extraEnvironment, false);
}

int waitForExit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return exitCodeOf(status);
}

ProcessResult runProcess(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extraEnvironment) {
  // The capture folder lives until return, after both files have been read.
  TempDir capture;
  ProcessResult result;
  result.exitCode = waitForExit(
      startProcess(arguments, capture.path("stdout"), capture.path("stderr"), extraEnvironment));
  result.out = readText(capture.path("stdout"));
  result.err = readText(capture.path("stderr"));
  return result;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& arguments,
                                     const std::string& logPath,
                                     const std::vector<std::string>& extraEnvironment,
                                     bool keepInputOpen, const std::string& errorPath)
    : logFile(logPath) {
  int pipeEnds[2] = {-1, -1};
  // O_CLOEXEC keeps both ends from leaking into the child; the dup2 onto its standard input gives
  // it a copy without that flag.
  if (keepInputOpen && pipe2(pipeEnds, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }
  // Without keepInputOpen, pipeEnds[0] is still -1, so spawn gives the child /dev/null.
  child = spawn(arguments, pipeEnds[0], logPath, errorPath.empty() ? logPath : errorPath,
                extraEnvironment, true);
  if (keepInputOpen) {
    // The parent keeps only the write end; closing it through closeInput gives the child end of
    // input.
    close(pipeEnds[0]);
    input = pipeEnds[1];
  }
}

BackgroundProcess::~BackgroundProcess() {
  // Input is closed first so that a program reading to its end can finish; an unreaped child is
  // then killed with its group and reaped.
  closeInput();
  if (!exitCode) {
    kill(-child, SIGKILL);
    waitForExit(child);
  }
}

void BackgroundProcess::signal(int number) const {
  // Sent to the child alone, not its group, and not after it has been reaped.
  if (!exitCode) kill(child, number);
}

void BackgroundProcess::closeInput() {
  if (input >= 0) close(input);
  input = -1;
}

std::optional<int> BackgroundProcess::waitFor(std::chrono::milliseconds limit) {
  // Polls running() every 20 ms until the child has been reaped or the limit passes.
  waitUntil([&] { return !running(); }, limit);
  return exitCode;
}

bool BackgroundProcess::running() {
  if (exitCode) return false;
  int status = 0;
  // With WNOHANG waitpid returns 0 while the child runs; any result other than the child's pid
  // counts as still running.
  if (waitpid(child, &status, WNOHANG) != child) return true;
  exitCode = exitCodeOf(status);
  // Whatever it started in its group goes with it.
  kill(-child, SIGKILL);
  return false;
}

std::string BackgroundProcess::log() const { return readText(logFile); }

TempDir::TempDir() {
  // mkdtemp replaces the XXXXXX in place, so pattern becomes the folder's path.
  std::string pattern =
      (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/quarvine-XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  rootPath = pattern;
}

TempDir::~TempDir() { removeTree(rootPath); }

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  if (DIR* dir = opendir(rootPath.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  // Sorted because readdir gives no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file yields an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Checked after the write, so a failure to open or to write both throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool fileExists(const std::string& path) {
  struct stat status;
  // stat follows symbolic links, so a link to a missing target counts as absent.
  return stat(path.c_str(), &status) == 0;
}

}  // namespace quarvine::testing
