#include "plugin_scan.h"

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
#include <sstream>

#include "plugin.h"
#include "text.h"

namespace vstrender {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How often the parent looks whether the child has ended while no answer
// arrives; short, so that a scan of many libraries is not slowed down.
constexpr milliseconds kWaitTick{10};

constexpr const char* kFactsTag = "facts";
constexpr const char* kFailureTag = "failure";

// The child's answer is one field a line, so no field may hold a line break.
std::string oneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
  return text;
}

bool saysYes(Plugin& plugin, const char* word) {
  return plugin.dispatch(effCanDo, 0, 0, const_cast<char*>(word)) > 0;
}

std::string factsRecord(Plugin& plugin) {
  const AEffect& effect = plugin.effect();
  const bool instrument = (effect.flags & effFlagsIsSynth) != 0;
  const bool midi =
      instrument || saysYes(plugin, "receiveVstEvents") || saysYes(plugin, "receiveVstMidiEvent");
  std::ostringstream record;
  record << kFactsTag << "\n"
         << oneLine(plugin.text(effGetEffectName)) << "\n"
         << oneLine(plugin.text(effGetVendorString)) << "\n"
         << effect.uniqueID << "\n"
         << effect.numInputs << "\n"
         << effect.numOutputs << "\n"
         << instrument << "\n"
         << midi << "\n";
  return record.str();
}

void writeAll(int fd, const std::string& data) {
  size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<size_t>(n);
  }
}

[[noreturn]] void runScanChild(const std::string& path, int answer) {
  // A crash must end the child by its signal, whatever handler it inherited
  // (a sanitizer's, for one), so that the parent can tell what happened.
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(fault, SIG_DFL);
  // Whatever the plug-in prints would land in the middle of the list.
  const int devNull = open("/dev/null", O_WRONLY);
  if (devNull >= 0) {
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    close(devNull);
  }
  try {
    Plugin plugin(path);
    writeAll(answer, factsRecord(plugin));
    // Leaves without closing the instance: the facts are out, and a fault on
    // the way out would only muddy the report.
    _exit(0);
  } catch (const std::exception& error) {
    std::string message = error.what();
    if (message.rfind(path + ": ", 0) == 0) message.erase(0, path.size() + 2);
    writeAll(answer, std::string(kFailureTag) + "\n" + oneLine(message) + "\n");
  } catch (...) {
    writeAll(answer, std::string(kFailureTag) + "\nthrew an unknown exception while loading\n");
  }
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

// Reads the answer until the child ends or the time runs out. The child's
// end, not the pipe's, decides: a process the plug-in started may hold the
// pipe open long after the child is gone.
ChildEnd awaitChild(pid_t pid, int answer, milliseconds timeLimit) {
  const steady_clock::time_point deadline = steady_clock::now() + timeLimit;
  ChildEnd end;
  bool open = true;
  for (;;) {
    if (waitpid(pid, &end.status, WNOHANG) == pid) {
      if (open) readAvailable(answer, end.answer, open);
      end.exited = true;
      return end;
    }
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &end.status, 0) < 0 && errno == EINTR) {
      }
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

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// Fills `result` from a complete answer; false when there is none.
bool readAnswer(const std::string& answer, ScanResult& result) {
  if (answer.empty() || answer.back() != '\n') return false;
  const std::vector<std::string> fields = lines(answer);
  if (fields.size() == 2 && fields[0] == kFailureTag) {
    result.failure = fields[1];
    return true;
  }
  if (fields.size() != 8 || fields[0] != kFactsTag) return false;
  PluginFacts facts;
  facts.effectName = fields[1];
  facts.vendor = fields[2];
  try {
    facts.uniqueId = static_cast<int32_t>(std::stol(fields[3]));
    facts.inputs = std::stoi(fields[4]);
    facts.outputs = std::stoi(fields[5]);
  } catch (const std::exception&) {
    return false;
  }
  facts.isInstrument = fields[6] == "1";
  facts.receivesMidi = fields[7] == "1";
  result.facts = facts;
  return true;
}

std::string secondsText(milliseconds time) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", static_cast<double>(time.count()) / 1000.0);
  return text;
}

std::string systemFailure(const char* what) {
  return std::string("cannot scan: ") + what + " failed: " + std::strerror(errno);
}

}  // namespace

ScanResult scanLibrary(const std::string& path, milliseconds timeLimit) {
  ScanResult result;
  result.path = path;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    result.failure = systemFailure("pipe");
    return result;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    result.failure = systemFailure("fork");
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return result;
  }
  if (pid == 0) {
    close(pipeEnds[0]);
    runScanChild(path, pipeEnds[1]);
  }
  close(pipeEnds[1]);
  fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
  const ChildEnd end = awaitChild(pid, pipeEnds[0], timeLimit);
  close(pipeEnds[0]);

  if (!end.exited) {
    result.failure = "did not answer within " + secondsText(timeLimit);
  } else if (!readAnswer(end.answer, result)) {
    result.failure = WIFSIGNALED(end.status)
                         ? "crashed (signal " + std::to_string(WTERMSIG(end.status)) + ")"
                         : "exited with status " + std::to_string(WEXITSTATUS(end.status)) +
                               " before it answered";
  }
  return result;
}

std::string scanResultLine(const ScanResult& result) {
  if (!result.facts) return "skipped " + result.path + ": " + result.failure;
  const PluginFacts& facts = *result.facts;
  return result.path + ": \"" + facts.effectName + "\" by \"" + facts.vendor + "\", " +
         fourCharText(facts.uniqueId) + ", " + (facts.isInstrument ? "instrument" : "effect") +
         ", " + std::to_string(facts.inputs) + " in, " + std::to_string(facts.outputs) + " out, " +
         (facts.receivesMidi ? "MIDI input" : "no MIDI input");
}

}  // namespace vstrender
