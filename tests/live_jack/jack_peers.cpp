/*
 * Drives the live looper from outside through two JACK clients. A player writes a prepared phrase
 * and sorted, timed MIDI onto its output ports, and a recorder copies two input ports into buffers
 * as long as the phrase. start arms the player, and the player's first armed cycle stores the
 * server frame in startFrame. Both process callbacks then index their buffers by frames since that
 * frame, so frame t on each side is the same server frame. The recorder stays idle until
 * startFrame is set and sets done once its last frame is filled, while xruns go, relative to the
 * same start, into a mutex-guarded log.
 */
#include "jack_peers.h"

#include <jack/midiport.h>

#include <algorithm>

namespace quarvine::testing {

// Called from JACK's xrun callback while the test thread may be reading frames(), so both sides
// take the same mutex.
void XrunLog::add(int64_t frame) {
  const std::lock_guard<std::mutex> lock(guard);
  seen.push_back(frame);
}

// Returns a copy, so the caller can iterate it while the xrun callback keeps adding.
std::vector<int64_t> XrunLog::frames() const {
  const std::lock_guard<std::mutex> lock(guard);
  return seen;
}

JackPeers::JackPeers(const std::string& serverName, int channels) {
  // JackNoStartServer makes opening fail rather than launch a server, and JackServerName makes the
  // last argument the server to open on.
  const auto options = static_cast<jack_options_t>(JackNoStartServer | JackServerName);
  player = jack_client_open("test-player", options, nullptr, serverName.c_str());
  recorder = jack_client_open("test-recorder", options, nullptr, serverName.c_str());
  // On failure it returns early with failure set and no ports registered, which is why callers
  // must check error() first.
  if (player == nullptr || recorder == nullptr) {
    failure = "cannot open the test's clients on " + serverName;
    return;
  }
  // One output port per channel to play, named out_1, out_2 and so on; the player callback's fixed
  // array takes at most two of them.
  for (int c = 0; c < channels; ++c) {
    playerOut.push_back(jack_port_register(player, ("out_" + std::to_string(c + 1)).c_str(),
                                           JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
  }
  midiOut = jack_port_register(player, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  // The recorder always has two inputs, one for each of the looper's two outputs.
  for (int c = 0; c < 2; ++c) {
    recorderIn.push_back(jack_port_register(recorder, ("in_" + std::to_string(c + 1)).c_str(),
                                            JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
  }
  jack_set_process_callback(player, playerProcess, this);
  jack_set_process_callback(recorder, recorderProcess, this);
  jack_set_xrun_callback(player, xrun, this);
  if (jack_activate(player) != 0 || jack_activate(recorder) != 0) {
    failure = "cannot start the test's clients";
  }
}

// Closing a client stops its callbacks, and it happens here before the buffers those callbacks
// read are destroyed.
JackPeers::~JackPeers() {
  if (recorder != nullptr) jack_client_close(recorder);
  if (player != nullptr) jack_client_close(player);
}

std::vector<std::string> JackPeers::playerAudioPorts() const {
  std::vector<std::string> names;
  for (jack_port_t* port : playerOut) names.emplace_back(jack_port_name(port));
  return names;
}

std::string JackPeers::playerMidiPort() const { return jack_port_name(midiOut); }

std::vector<std::string> JackPeers::recorderPorts() const {
  std::vector<std::string> names;
  for (jack_port_t* port : recorderIn) names.emplace_back(jack_port_name(port));
  return names;
}

// stable_sort keeps events of equal frame in the order given, and playerProcess sends them in that
// order.
void JackPeers::start(const std::vector<std::vector<float>>& input,
                      std::vector<TimedMessage> events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const TimedMessage& a, const TimedMessage& b) { return a.frame < b.frame; });
  toPlay = input;
  toSend = std::move(events);
  // recorded must be exactly as long as the input, because the recorder sets done when it reaches
  // that length.
  recorded.assign(2, std::vector<float>(input[0].size(), 0.0f));
  nextEvent = 0;
  done.store(false);
  startFrame.store(-1);
  // armed is stored last, after the buffers and counters are reset. startFrame at -1 makes the
  // next armed cycle the start.
  armed.store(true);
}

int JackPeers::playerProcess(jack_nframes_t frames, void* self) {
  JackPeers& peers = *static_cast<JackPeers*>(self);
  // The MIDI buffer and audio outputs are cleared every cycle, armed or not, so the looper never
  // hears stale events or old samples.
  void* midi = jack_port_get_buffer(peers.midiOut, frames);
  jack_midi_clear_buffer(midi);
  float* outs[2] = {};
  for (std::size_t c = 0; c < peers.playerOut.size(); ++c) {
    outs[c] = static_cast<float*>(jack_port_get_buffer(peers.playerOut[c], frames));
    std::fill(outs[c], outs[c] + frames, 0.0f);
  }
  if (!peers.armed.load()) return 0;
  const auto now = static_cast<int64_t>(jack_last_frame_time(peers.player));
  // The first armed cycle becomes frame 0 of the phrase.
  if (peers.startFrame.load() < 0) peers.startFrame.store(now);
  const int64_t first = now - peers.startFrame.load();
  const auto total = static_cast<int64_t>(peers.toPlay[0].size());
  for (std::size_t c = 0; c < peers.playerOut.size(); ++c) {
    // Frames past the phrase's end keep the zeros from the fill above.
    for (jack_nframes_t i = 0; i < frames && first + i < total; ++i) {
      outs[c][i] = peers.toPlay[c][static_cast<std::size_t>(first + i)];
    }
  }
  // Sends every event whose frame falls before the end of this cycle. With first 128 and 64
  // frames, an event at 130 goes at offset 2. An event whose frame is already past is written at
  // offset 0 and is not dropped.
  while (peers.nextEvent < peers.toSend.size() &&
         peers.toSend[peers.nextEvent].frame < first + static_cast<int64_t>(frames)) {
    const TimedMessage& event = peers.toSend[peers.nextEvent++];
    const auto offset = static_cast<jack_nframes_t>(std::max<int64_t>(event.frame - first, 0));
    jack_midi_event_write(midi, offset, event.bytes.data(), event.bytes.size());
  }
  return 0;
}

int JackPeers::recorderProcess(jack_nframes_t frames, void* self) {
  JackPeers& peers = *static_cast<JackPeers*>(self);
  const int64_t start = peers.startFrame.load();
  // The recorder does nothing until the player has marked the start, and nothing after the last
  // frame is filled.
  if (start < 0 || peers.done.load()) return 0;
  const int64_t first = static_cast<int64_t>(jack_last_frame_time(peers.recorder)) - start;
  const auto total = static_cast<int64_t>(peers.recorded[0].size());
  for (std::size_t c = 0; c < 2; ++c) {
    const auto* in = static_cast<const float*>(jack_port_get_buffer(peers.recorderIn[c], frames));
    for (jack_nframes_t i = 0; i < frames && first + i < total; ++i) {
      // Frames before the start, where first + i is negative, are skipped and never used as an
      // index.
      if (first + i >= 0) peers.recorded[c][static_cast<std::size_t>(first + i)] = in[i];
    }
  }
  // done is set once this cycle reaches or passes the last frame of the recording.
  if (first + static_cast<int64_t>(frames) >= total) peers.done.store(true);
  return 0;
}

int JackPeers::xrun(void* self) {
  JackPeers& peers = *static_cast<JackPeers*>(self);
  const int64_t start = peers.startFrame.load();
  // Before the start, an xrun touches nothing the test compares.
  if (start >= 0) peers.xruns.add(static_cast<int64_t>(jack_frame_time(peers.player)) - start);
  return 0;
}

std::vector<int64_t> JackPeers::xrunFrames() const { return xruns.frames(); }

}  // namespace quarvine::testing
