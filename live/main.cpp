// quarvine-live: the looper played live as a JACK client, with a status
// line for the player. See --help and its manual page.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "jack_looper.h"
#include "live_looper.h"
#include "live_options.h"
#include "live_status.h"

namespace {

using quarvine::live::JackLooper;
using quarvine::live::LiveLooper;
using quarvine::live::LiveOptions;
using quarvine::live::StatusMode;

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "quarvine-live: %s\n", message.c_str());
  return code;
}

// SIGINT and SIGTERM, which end the program: blocked in every thread (the
// server's threads inherit the mask) and taken by the main loop.
sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// Locks every page the program has and will have, so that the audio
// thread never waits for one to come back from swap; says once when the
// system does not permit it.
void lockMemory() {
  if (mlockall(MCL_CURRENT | MCL_FUTURE) != 0) {
    std::fprintf(stderr,
                 "quarvine-live: memory not locked (%s); the audio may drop out under memory "
                 "pressure. Raise the memlock limit to lock it (see the manual page).\n",
                 std::strerror(errno));
  }
}

void showStatus(StatusMode mode, LiveLooper& looper, const JackLooper& jack) {
  if (mode == StatusMode::kNone) return;
  looper.takeSnapshot();
  const quarvine::live::ServerState server = jack.serverState();
  if (mode == StatusMode::kJson) {
    std::printf("%s\n", quarvine::live::statusJson(looper.snapshot(), server).c_str());
  } else {
    std::printf("\r%s\033[K", quarvine::live::statusLine(looper.snapshot(), server).c_str());
  }
  std::fflush(stdout);
}

int run(const LiveOptions& options) {
  const sigset_t ending = endingSignals();
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);

  std::optional<quarvine::LoopEngine> engine = quarvine::LoopEngine::create();
  if (!engine) return fail(1, "not enough memory for the loop");
  quarvine::live::MidiRemap remap;
  for (const quarvine::live::MapRule& rule : options.maps) remap.add(rule);
  LiveLooper looper(std::move(*engine), options.stereo ? 2 : 1, remap);
  for (const quarvine::live::ParameterValue& parameter : options.parameters) {
    looper.instrument().setParameter(parameter.index, parameter.value);
  }

  std::string error;
  std::unique_ptr<JackLooper> jack =
      JackLooper::open(options.clientName, options.serverName, looper, error);
  if (!jack) return fail(1, error);
  error = jack->resolve(options.connections);
  if (!error.empty()) return fail(2, error);
  lockMemory();
  if (!jack->activate(error)) return fail(1, error);
  error = jack->connect();
  if (!error.empty()) return fail(1, error);
  if (options.connections.empty()) {
    std::fprintf(stderr,
                 "quarvine-live: playing as %s, connected to nothing. Connect with --connect-in,"
                 " --connect-out and --connect-midi, or with jack_connect, e.g.\n"
                 "  jack_connect system:capture_1 %s\n",
                 jack->name().c_str(), jack->portNames().front().c_str());
  }

  // About ten times a second: the status, and whether to end.
  const timespec tenth{0, 100000000};
  while (true) {
    const int signal = sigtimedwait(&ending, nullptr, &tenth);
    if (signal == SIGINT || signal == SIGTERM) break;
    if (jack->serverGone()) {
      if (options.status == StatusMode::kLine) std::printf("\n");
      return fail(1, "the JACK server went away");
    }
    showStatus(options.status, looper, *jack);
  }
  if (options.status == StatusMode::kLine) std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::optional<LiveOptions> options =
        quarvine::live::parseLiveOptions(argc, argv, isatty(STDOUT_FILENO) != 0);
    if (!options) return 0;
    return run(*options);
  } catch (const quarvine::live::UsageError& error) {
    return fail(2, error.message);
  }
}
