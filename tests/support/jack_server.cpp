#include "jack_server.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <sstream>

namespace quarvine::testing {
namespace {

constexpr std::chrono::seconds kStartLimit{10};
constexpr std::chrono::seconds kStopLimit{5};

// One name for every server the tests start: the JACK server registry
// holds few servers, and a server killed on purpose leaves its entry behind,
// which only a server of the same name takes over. The tests that start one
// run alone, so no two are up at once.
std::string privateName() { return "quarvine-test-" + std::to_string(getuid()); }

}  // namespace

JackServer::JackServer(const std::string& logFolder, int periodFrames, int sampleRate)
    : serverName(privateName()) {
  server = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{"jackd", "--no-realtime", "-n", serverName, "-d", "dummy", "-r",
                               std::to_string(sampleRate), "-p", std::to_string(periodFrames)},
      logFolder + "/" + serverName + ".log", environment());
  // jack_lsp fails until the server answers.
  answering = waitUntil(
      [&] { return server->running() && runProcess({"jack_lsp"}, environment()).exitCode == 0; },
      kStartLimit);
}

JackServer::~JackServer() {
  server->signal(SIGTERM);
  server->waitFor(kStopLimit);
}

std::vector<std::string> JackServer::environment() const {
  return {"JACK_DEFAULT_SERVER=" + serverName, "JACK_NO_START_SERVER=1"};
}

std::vector<std::string> JackServer::ports() const {
  std::istringstream listing(runProcess({"jack_lsp"}, environment()).out);
  std::vector<std::string> names;
  for (std::string line; std::getline(listing, line);) names.push_back(line);
  return names;
}

void JackServer::kill() {
  server->signal(SIGKILL);
  server->waitFor(kStopLimit);
}

std::string JackServer::log() const { return server->log(); }

}  // namespace quarvine::testing
