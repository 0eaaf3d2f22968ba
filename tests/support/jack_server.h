// A JACK server of the tests' own: the dummy backend, so no sound card, a
// private name, so that it touches no server of the machine's, and no
// realtime threads. It is stopped when the test ends, also when it fails.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "child_process.h"

namespace quarvine::testing {

class JackServer {
 public:
  // Starts it and waits until it answers; check ready().
  JackServer(const std::string& logFolder, int periodFrames = 64, int sampleRate = 48000);
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  bool ready() const { return answering; }
  const std::string& name() const { return serverName; }
  // What a client needs to find this server and no other, and to start none.
  std::vector<std::string> environment() const;
  // Every port the server has, as jack_lsp lists them.
  std::vector<std::string> ports() const;
  // Ends the server at once, as when it crashes or is killed.
  void kill();
  std::string log() const;

 private:
  std::string serverName;
  std::unique_ptr<BackgroundProcess> server;
  bool answering = false;
};

}  // namespace quarvine::testing
