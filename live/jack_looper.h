// The live looper as a JACK client: its ports, the process callback that
// plays each period, the server's state for the status display, and the
// connections the player asked for.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "live_looper.h"
#include "live_status.h"

namespace quarvine::live {

// Port names or patterns, as the player gave them for each kind of port.
struct ConnectionRequest {
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
  std::vector<std::string> midi;
  bool empty() const { return inputs.empty() && outputs.empty() && midi.empty(); }
};

class JackLooper {
 public:
  // Opens the client and registers its ports; null, with the reason in
  // `error`, when the server does not answer or refuses.
  static std::unique_ptr<JackLooper> open(const std::string& clientName,
                                          const std::string& serverName, LiveLooper& looper,
                                          std::string& error);
  ~JackLooper();
  JackLooper(const JackLooper&) = delete;
  JackLooper& operator=(const JackLooper&) = delete;

  // Finds the ports the request names, before the client plays: an empty
  // text, or the reason one names none.
  std::string resolve(const ConnectionRequest& request);
  // Starts the process callback.
  bool activate(std::string& error);
  // Makes the connections resolve() found: an empty text, or the one the
  // server refused.
  std::string connect();

  const std::string& name() const { return clientName; }
  std::vector<std::string> portNames() const;
  bool serverGone() const { return gone.load(); }
  ServerState serverState() const;

 private:
  JackLooper(jack_client_t* opened, LiveLooper& looper);

  static int process(jack_nframes_t frames, void* self);
  static int bufferSizeChanged(jack_nframes_t frames, void* self);
  static int sampleRateChanged(jack_nframes_t rate, void* self);
  static int xrun(void* self);
  static void shutdown(jack_status_t code, const char* reason, void* self);

  // The other clients' ports that `pattern` names: the port of that exact
  // name, or every one whose name matches it as a regular expression.
  std::vector<std::string> matching(const std::string& pattern, const char* type,
                                    unsigned long flags) const;

  jack_client_t* client;
  LiveLooper& live;
  std::string clientName;
  jack_port_t* inputs[2] = {};
  jack_port_t* outputs[2] = {};
  jack_port_t* midiIn = nullptr;
  // Source and destination of each connection to make.
  std::vector<std::pair<std::string, std::string>> planned;
  std::atomic<bool> gone{false};
  std::atomic<uint64_t> xruns{0};
  std::atomic<uint32_t> bufferFrames{0};
  std::atomic<uint32_t> sampleRate{0};
  // The server frame at which the next period should start, known after
  // the first; a period that starts later follows frames this client
  // missed. Audio thread only.
  jack_nframes_t nextFrame = 0;
  bool started = false;
  bool active = false;
};

}  // namespace quarvine::live
