// The test's own JACK clients around the live looper: a player that feeds
// it a phrase and timed MIDI, and a recorder of its outputs. Both count
// frames from the cycle in which the player starts, so that frame t of
// the phrase and frame t of the recording are the same frame of the
// server: the looper plays between them in the same cycle.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace quarvine::testing {

struct TimedMessage {
  int64_t frame;
  std::vector<uint8_t> bytes;
};

// The frames of the server at which xruns were reported, since start.
class XrunLog {
 public:
  void add(int64_t frame);
  std::vector<int64_t> frames() const;

 private:
  mutable std::mutex guard;
  std::vector<int64_t> seen;
};

class JackPeers {
 public:
  // Opens both clients on the server that `environment` names (its
  // variables are set in this process) with `channels` audio channels to
  // play; check error() before use.
  JackPeers(const std::string& serverName, int channels);
  ~JackPeers();
  JackPeers(const JackPeers&) = delete;
  JackPeers& operator=(const JackPeers&) = delete;

  const std::string& error() const { return failure; }
  // The players' and recorder's ports, to connect the looper to.
  std::vector<std::string> playerAudioPorts() const;
  std::string playerMidiPort() const;
  std::vector<std::string> recorderPorts() const;

  // Plays `input` (one vector a channel) and `events` from the next cycle
  // on, recording as many frames of the looper's two outputs.
  void start(const std::vector<std::vector<float>>& input, std::vector<TimedMessage> events);
  bool finished() const { return done.load(); }
  // Channels of what was recorded, as many frames as the input.
  const std::vector<std::vector<float>>& recording() const { return recorded; }
  // Xruns the peers were told of, in frames since the start; and the
  // server frame at which the start fell.
  std::vector<int64_t> xrunFrames() const;
  uint32_t bufferFrames() const { return jack_get_buffer_size(player); }

 private:
  static int playerProcess(jack_nframes_t frames, void* self);
  static int recorderProcess(jack_nframes_t frames, void* self);
  static int xrun(void* self);

  jack_client_t* player = nullptr;
  jack_client_t* recorder = nullptr;
  std::vector<jack_port_t*> playerOut;
  jack_port_t* midiOut = nullptr;
  std::vector<jack_port_t*> recorderIn;
  std::string failure;

  std::vector<std::vector<float>> toPlay;
  std::vector<TimedMessage> toSend;
  std::vector<std::vector<float>> recorded;
  std::atomic<bool> armed{false};
  std::atomic<bool> done{false};
  // The server frame of the first cycle played; -1 before it.
  std::atomic<int64_t> startFrame{-1};
  std::size_t nextEvent = 0;
  XrunLog xruns;
};

}  // namespace quarvine::testing
