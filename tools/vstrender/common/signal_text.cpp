/*
 * Maps the signal numbers that can end a process to their names, and builds the text used in crash
 * messages.
 */
#include "signal_text.h"

#include <csignal>

namespace vstrender {

const char* signalName(int signalNumber) {
  // Only plain returns of string literals, with no allocation.
  switch (signalNumber) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    case SIGTRAP:
      return "SIGTRAP";
    case SIGSYS:
      return "SIGSYS";
    case SIGKILL:
      return "SIGKILL";
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGPIPE:
      return "SIGPIPE";
    default:
      return nullptr;
  }
}

std::string signalText(int signalNumber) {
  const char* name = signalName(signalNumber);
  // A signal missing from signalName's switch is shown by its number alone.
  return "signal " + std::to_string(signalNumber) + (name ? std::string(", ") + name : "");
}

}  // namespace vstrender
