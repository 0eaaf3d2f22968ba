/*
 * Keeps a few paths in fixed static arrays that the signal handler can reach without allocating.
 * On SIGINT, SIGTERM or SIGHUP, the handler unlinks every armed path, kills the registered child
 * process group, and re-raises the signal with its default action so that the process ends with
 * that signal's status.
 */
#include "interrupt_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace vstrender {
namespace {

// An output file and a preset file at once, with room to spare.
constexpr int kSlots = 4;

// Fixed arrays, so the handler reads paths without touching the heap.
char pendingPaths[kSlots][PATH_MAX];
volatile sig_atomic_t armed[kSlots] = {};
volatile pid_t childGroup = 0;

void onInterrupt(int signalNumber) {
  removePendingFiles();
  // A negative pid sends the signal to the whole process group.
  if (childGroup > 0) kill(-childGroup, SIGKILL);
  // Restored to the default before re-raising, so the second delivery ends the process instead of
  // reentering the handler.
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void installHandlers() {
  static bool installed = false;
  // The handlers are installed once, by the first call to either registration function.
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaction(signalNumber, &action, nullptr);
}

}  // namespace

int removeOnInterrupt(const std::string& path) {
  installHandlers();
  // Uses >= because the terminating null also needs a byte of the slot.
  if (path.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (armed[slot]) continue;
    std::memcpy(pendingPaths[slot], path.c_str(), path.size() + 1);
    // The slot is armed only after its path, including the terminator, has been copied.
    armed[slot] = 1;
    return slot;
  }
  return -1;
}

void killOnInterrupt(pid_t group) {
  installHandlers();
  childGroup = group;
}

void forgetOnInterrupt(int slot) {
  if (slot >= 0 && slot < kSlots) armed[slot] = 0;
}

void removePendingFiles() {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (armed[slot]) unlink(pendingPaths[slot]);
  }
}

}  // namespace vstrender
