#include "isolated_call.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "interrupt_cleanup.h"
#include "signal_text.h"

namespace vstrender {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How often the parent looks whether the child has ended while no answer
// arrives; short, so that a scan of many libraries is not slowed down.
constexpr milliseconds kWaitTick{10};

// The child's answer: a tag, the length of what follows in eight decimal
// digits, then that many bytes. Anything else is no answer.
constexpr char kAnswerTag = 'A';
constexpr char kFailureTag = 'F';
constexpr size_t kLengthDigits = 8;
constexpr size_t kHeaderSize = 1 + kLengthDigits;
constexpr size_t kMaxAnswer = 99999999;

void writeAll(int fd, const std::string& data) {
  size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<size_t>(n);
  }
}

void sendAnswer(int fd, char tag, std::string text) {
  text.resize(std::min(text.size(), kMaxAnswer));
  char header[kHeaderSize + 1];
  std::snprintf(header, sizeof header, "%c%08zu", tag, text.size());
  writeAll(fd, std::string(header, kHeaderSize) + text);
}

[[noreturn]] void runChild(const std::function<std::string()>& work, int answer) {
  setpgid(0, 0);
  // A crash must end the child by its signal, whatever handler it inherited
  // (a sanitizer's, vstrender's own), so that the parent can tell.
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
    std::signal(fault, SIG_DFL);
  for (int stop : {SIGINT, SIGTERM, SIGHUP}) std::signal(stop, SIG_DFL);
  // Whatever the plug-in prints would land in the middle of the answer.
  const int devNull = open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    close(devNull);
  }
  try {
    sendAnswer(answer, kAnswerTag, work());
  } catch (const std::exception& error) {
    sendAnswer(answer, kFailureTag, error.what());
  } catch (...) {
    sendAnswer(answer, kFailureTag, "threw an unknown exception");
  }
  // Leaves without unloading the plug-in: the answer is out, and a fault on
  // the way out would only muddy the report.
  _exit(0);
}

struct ChildEnd {
  bool exited = false;  // false when the time limit ran out and the child was killed
  int status = 0;
  std::string answer;
};

void readAvailable(int fd, std::string& into, bool& open) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) open = false;
    return;
  }
}

// Kills the child's process group while the child, ended but not yet
// reaped, still holds its number, then reaps it.
void endGroup(pid_t pid, int& status) {
  kill(-pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Reads the answer until the child ends or the time runs out. The child's
// end, not the pipe's, decides: a process the plug-in started may hold the
// pipe open long after the child is gone.
ChildEnd awaitChild(pid_t pid, int answer, milliseconds timeLimit) {
  const steady_clock::time_point deadline = steady_clock::now() + timeLimit;
  ChildEnd end;
  bool open = true;
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      if (open) readAvailable(answer, end.answer, open);
      endGroup(pid, end.status);
      end.exited = true;
      return end;
    }
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
    if (left.count() <= 0) {
      endGroup(pid, end.status);
      return end;
    }
    const int wait = static_cast<int>(std::min(left, kWaitTick).count()) + 1;
    if (open) {
      pollfd ready{answer, POLLIN, 0};
      if (poll(&ready, 1, wait) > 0) readAvailable(answer, end.answer, open);
    } else {
      poll(nullptr, 0, wait);
    }
  }
}

// The answer of a child that exited normally, when it is complete.
bool readAnswer(const ChildEnd& end, IsolatedResult& result) {
  const std::string& data = end.answer;
  if (!WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0 || data.size() < kHeaderSize)
    return false;
  const std::string digits = data.substr(1, kLengthDigits);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const size_t length = std::stoul(digits);
  if (data.size() != kHeaderSize + length) return false;
  std::string text = data.substr(kHeaderSize);
  if (data[0] == kAnswerTag) {
    result.answer = std::move(text);
  } else if (data[0] == kFailureTag) {
    result.failure = std::move(text);
  } else {
    return false;
  }
  return true;
}

std::string secondsText(milliseconds time) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", static_cast<double>(time.count()) / 1000.0);
  return text;
}

std::string systemFailure(const char* what) {
  return std::string("cannot start a process for the plug-in: ") + what +
         " failed: " + std::strerror(errno);
}

}  // namespace

IsolatedResult runIsolated(const std::function<std::string()>& work, milliseconds timeLimit) {
  IsolatedResult result;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    result.failure = systemFailure("pipe");
    return result;
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    result.failure = systemFailure("fork");
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return result;
  }
  if (pid == 0) {
    close(pipeEnds[0]);
    runChild(work, pipeEnds[1]);
  }
  // Set on both sides, so that the group exists whichever runs first.
  setpgid(pid, pid);
  killOnInterrupt(pid);
  close(pipeEnds[1]);
  fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
  const ChildEnd end = awaitChild(pid, pipeEnds[0], timeLimit);
  killOnInterrupt(0);
  close(pipeEnds[0]);

  if (!end.exited) {
    result.failure = "did not answer within " + secondsText(timeLimit);
  } else if (!readAnswer(end, result)) {
    result.failure = WIFSIGNALED(end.status)
                         ? "crashed (" + signalText(WTERMSIG(end.status)) + ")"
                         : "exited with status " + std::to_string(WEXITSTATUS(end.status)) +
                               " before it answered";
  }
  return result;
}

}  // namespace vstrender
