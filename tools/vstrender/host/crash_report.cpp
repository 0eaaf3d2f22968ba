#include "crash_report.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

#include "interrupt_cleanup.h"
#include "plugin_code.h"
#include "signal_text.h"
#include "text.h"

namespace vstrender {
namespace {

constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr size_t kFaultCount = std::size(kFaults);
// A plug-in that overflows its stack leaves none for the handler: it runs
// on a stack of its own.
constexpr size_t kHandlerStackSize = size_t{64} * 1024;

// Written before the handlers are installed and only read by them.
std::string messageStart;
struct sigaction previousActions[kFaultCount];
alignas(16) char handlerStack[kHandlerStackSize];

void writeText(const char* text, size_t length) {
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<size_t>(written);
  }
}

void writeNumber(int number) {
  char digits[16];
  size_t at = sizeof digits;
  do {
    digits[--at] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 && at > 0);
  writeText(digits + at, sizeof digits - at);
}

void restorePrevious() {
  for (size_t i = 0; i < kFaultCount; ++i) sigaction(kFaults[i], &previousActions[i], nullptr);
}

void onFault(int signalNumber, siginfo_t*, void*) {
  removePendingFiles();
  if (runningPluginCode()) {
    writeText(messageStart.data(), messageStart.size());
    writeNumber(signalNumber);
    if (const char* name = signalName(signalNumber)) {
      writeText(", ", 2);
      writeText(name, std::strlen(name));
    }
    const char end[] = "); no file was written\n";
    writeText(end, sizeof end - 1);
    _exit(1);
  }
  // Not the plug-in's: the fault ends the process as it would have.
  restorePrevious();
  raise(signalNumber);
}

}  // namespace

CrashReport::CrashReport(const std::string& pluginPath, const std::string& activity) {
  messageStart =
      "vstrender: " + displayText(pluginPath) + " crashed while " + activity + " (signal ";
  stack_t stack{};
  stack.ss_sp = handlerStack;
  stack.ss_size = sizeof handlerStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = onFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kFaultCount; ++i) sigaction(kFaults[i], &action, &previousActions[i]);
}

CrashReport::~CrashReport() { restorePrevious(); }

}  // namespace vstrender
