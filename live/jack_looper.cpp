/*
 * Runs a LiveLooper as a JACK client. open() creates the client, registers its input, output and
 * MIDI ports, and installs static callbacks that get this object as their user pointer. resolve()
 * plans connections before activate(), and connect() then makes them. process() runs on the
 * server's audio thread and hands each period's buffers and MIDI events to the LiveLooper. The
 * other callbacks store buffer size, sample rate, xrun count and shutdown in atomics, which
 * serverState() and serverGone() read from other threads.
 */
#include "jack_looper.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quarvine::live {

namespace {

// libjack's own messages would break the one line the program prints for
// each failure; it says what failed itself.
void silent(const char*) {}

}  // namespace

std::unique_ptr<JackLooper> JackLooper::open(const std::string& clientName,
                                             const std::string& serverName, LiveLooper& looper,
                                             std::string& error) {
  // Set before the client opens, so that a failed open stays quiet too.
  jack_set_error_function(silent);
  jack_set_info_function(silent);
  // Never starts a server of its own: the player's is the one to play on.
  int options = JackNoStartServer;
  // JackServerName makes jack_client_open read the server-name argument; with an empty name the
  // flag is left off and the default server is used.
  if (!serverName.empty()) options |= JackServerName;
  jack_status_t status{};
  jack_client_t* client = jack_client_open(clientName.c_str(), static_cast<jack_options_t>(options),
                                           &status, serverName.c_str());
  if (client == nullptr) {
    // JackServerFailed in the status means no server could be reached; any other null result is
    // reported as a refusal, with its status.
    error = (status & JackServerFailed) != 0
                ? "cannot connect to the JACK server" +
                      (serverName.empty() ? std::string() : " '" + serverName + "'") +
                      " (is it running?)"
                : "the JACK server refused the client (status 0x" + std::to_string(status) + ")";
    return nullptr;
  }
  // new is used because the constructor is private; from here on every null return destroys the
  // object, whose destructor closes the client.
  std::unique_ptr<JackLooper> jack(new JackLooper(client, looper));
  const facts::PinFacts* inputPins = facts::inputPins(looper.numInputs());
  bool registered = true;
  // A mono client registers only inputs[0]; inputs[1] stays null, which portNames() skips.
  for (int32_t i = 0; i < looper.numInputs(); ++i) {
    jack->inputs[i] = jack_port_register(client, inputPins[i].symbol, JACK_DEFAULT_AUDIO_TYPE,
                                         JackPortIsInput, 0);
    registered = registered && jack->inputs[i] != nullptr;
  }
  for (int32_t i = 0; i < facts::kNumOutputs; ++i) {
    jack->outputs[i] = jack_port_register(client, facts::kOutputPins[i].symbol,
                                          JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    registered = registered && jack->outputs[i] != nullptr;
  }
  jack->midiIn = jack_port_register(client, facts::kMidiInPin.symbol, JACK_DEFAULT_MIDI_TYPE,
                                    JackPortIsInput, 0);
  registered = registered && jack->midiIn != nullptr;
  // Every port is tried before this one check, which fails if any registration did.
  if (!registered) {
    error = "the JACK server refused to register the ports";
    return nullptr;
  }
  // Each callback receives this object as its user pointer, so the object must outlive the client;
  // its destructor closes the client.
  jack_set_process_callback(client, process, jack.get());
  jack_set_buffer_size_callback(client, bufferSizeChanged, jack.get());
  jack_set_sample_rate_callback(client, sampleRateChanged, jack.get());
  jack_set_xrun_callback(client, xrun, jack.get());
  jack_on_info_shutdown(client, shutdown, jack.get());
  // Seeded here so that serverState() has values before any change callback has run.
  jack->bufferFrames.store(jack_get_buffer_size(client));
  jack->sampleRate.store(jack_get_sample_rate(client));
  return jack;
}

JackLooper::JackLooper(jack_client_t* opened, LiveLooper& looper)
    : client(opened), live(looper), clientName(jack_get_client_name(opened)) {}

JackLooper::~JackLooper() {
  // Closing unregisters the ports; after the server went away only the
  // client's own memory is left to release.
  if (active && !gone.load()) jack_deactivate(client);
  // jack_deactivate is called only for a client that activate() started and whose server has not
  // shut down.
  jack_client_close(client);
}

int JackLooper::process(jack_nframes_t frames, void* self) {
  JackLooper& jack = *static_cast<JackLooper*>(self);
  // Frames the server played without this client: the loop plays through
  // them first, up to a second of them (more is a stop of the server, not a
  // missed period, and the loop goes on from where it was).
  const jack_nframes_t now = jack_last_frame_time(jack.client);
  // The first period has no expected start, so nothing is skipped. The subtraction wraps in
  // unsigned frame time: nextFrame 1024 and now 1536 give 512 missed frames, which are played
  // through at a rate of 48000; a gap longer than one second's frames is not played through.
  if (jack.started) {
    const jack_nframes_t missed = now - jack.nextFrame;
    if (missed != 0 && missed <= jack.sampleRate.load(std::memory_order_relaxed)) {
      jack.live.skip(missed);
    }
  }
  jack.started = true;
  // The next period should begin right after this one's frames.
  jack.nextFrame = now + frames;
  auto buffer = [&](jack_port_t* port) {
    return static_cast<float*>(jack_port_get_buffer(port, frames));
  };
  // The second input buffer is fetched only in stereo, because a mono client never registered that
  // port.
  const bool stereo = jack.live.numInputs() == 2;
  const BlockBuffers io{buffer(jack.inputs[0]), stereo ? buffer(jack.inputs[1]) : nullptr,
                        buffer(jack.outputs[0]), buffer(jack.outputs[1])};
  void* midi = jack_port_get_buffer(jack.midiIn, frames);
  // LiveLooper::process calls this lambda once and passes its per-message handler as `each`; every
  // event of the period goes through it.
  jack.live.process(io, static_cast<int32_t>(frames), [&](auto&& each) {
    const jack_nframes_t count = jack_midi_get_event_count(midi);
    for (jack_nframes_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      // An event that cannot be read is skipped, and the loop goes on with the next one.
      if (jack_midi_event_get(&event, midi, i) == 0) each(event.time, event.buffer, event.size);
    }
  });
  return 0;
}

int JackLooper::bufferSizeChanged(jack_nframes_t frames, void* self) {
  // Any period plays: only the status shows the new size.
  static_cast<JackLooper*>(self)->bufferFrames.store(frames);
  return 0;
}

int JackLooper::sampleRateChanged(jack_nframes_t rate, void* self) {
  static_cast<JackLooper*>(self)->sampleRate.store(rate);
  return 0;
}

int JackLooper::xrun(void* self) {
  // An atomic because serverState() reads the count from another thread.
  ++static_cast<JackLooper*>(self)->xruns;
  return 0;
}

void JackLooper::shutdown(jack_status_t, const char*, void* self) {
  // Only sets the flag, which the destructor and serverState() check before they make further
  // calls on the client.
  static_cast<JackLooper*>(self)->gone.store(true);
}

std::vector<std::string> JackLooper::matching(const std::string& pattern, const char* type,
                                              unsigned long flags) const {
  std::vector<std::string> names;
  // Ports whose full name starts with this client's name and a colon are its own and never match.
  const std::string own = clientName + ":";
  // An exact name is tried first; when it names a port, no regular-expression matching happens, so
  // a name containing pattern characters still means only that port.
  jack_port_t* exact = jack_port_by_name(client, pattern.c_str());
  if (exact != nullptr) {
    // The exact port must have one of the requested flags and the requested type, for example an
    // audio output port for --connect-in.
    if ((static_cast<unsigned long>(jack_port_flags(exact)) & flags) != 0 &&
        std::strcmp(jack_port_type(exact), type) == 0 && pattern.rfind(own, 0) != 0) {
      names.push_back(pattern);
    }
    return names;
  }
  // The result is null or a null-terminated array that must be released with jack_free.
  const char** found = jack_get_ports(client, pattern.c_str(), type, flags);
  for (const char** port = found; port != nullptr && *port != nullptr; ++port) {
    if (std::string(*port).rfind(own, 0) != 0) names.emplace_back(*port);
  }
  if (found != nullptr) jack_free(found);
  return names;
}

std::string JackLooper::resolve(const ConnectionRequest& request) {
  // Cleared first, so that each call starts a fresh plan.
  planned.clear();
  struct Kind {
    const char* option;
    const std::vector<std::string>& patterns;
    const char* type;
    unsigned long flags;
    std::vector<jack_port_t*> own;
    bool ownIsSource;
  };
  // Inputs and MIDI take other clients' output ports as sources, with the looper's port as
  // destination; for outputs the looper's ports are the sources and other clients' input ports are
  // the destinations.
  const Kind kinds[] = {
      {"--connect-in", request.inputs, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput,
       std::vector<jack_port_t*>(inputs, inputs + live.numInputs()), false},
      {"--connect-out", request.outputs, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput,
       std::vector<jack_port_t*>(outputs, outputs + 2), true},
      {"--connect-midi", request.midi, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput,
       std::vector<jack_port_t*>{midiIn}, false},
  };
  for (const Kind& kind : kinds) {
    std::vector<std::string> found;
    for (const std::string& pattern : kind.patterns) {
      const std::vector<std::string> names = matching(pattern, kind.type, kind.flags);
      if (names.empty()) {
        return std::string(kind.option) + " '" + pattern + "': no JACK port of that kind matches";
      }
      for (const std::string& name : names) {
        // A port that several patterns name is planned only once.
        if (std::find(found.begin(), found.end(), name) == found.end()) found.push_back(name);
      }
    }
    // The ports found go to the looper's own in turn: the first to its
    // first, the second to its second, and round again.
    for (std::size_t i = 0; i < found.size(); ++i) {
      // For example, three found output ports and the two own outputs give out_l to the first,
      // out_r to the second and out_l to the third; every MIDI source goes to the one MIDI port.
      const std::string own = jack_port_name(kind.own[i % kind.own.size()]);
      planned.emplace_back(kind.ownIsSource ? own : found[i], kind.ownIsSource ? found[i] : own);
    }
  }
  return {};
}

bool JackLooper::activate(std::string& error) {
  if (jack_activate(client) != 0) {
    error = "the JACK server would not start the client";
    return false;
  }
  active = true;
  return true;
}

std::string JackLooper::connect() {
  for (const auto& [source, destination] : planned) {
    const int result = jack_connect(client, source.c_str(), destination.c_str());
    // EEXIST, a connection that already exists, counts as made; the first other failure stops the
    // remaining connections.
    if (result != 0 && result != EEXIST) {
      std::string refusal = "the JACK server refused to connect ";
      refusal.append(source).append(" to ").append(destination);
      return refusal;
    }
  }
  return {};
}

std::vector<std::string> JackLooper::portNames() const {
  std::vector<std::string> names;
  // Null ports, such as the second input of a mono client, are left out.
  for (jack_port_t* port : {inputs[0], inputs[1], outputs[0], outputs[1], midiIn}) {
    if (port != nullptr) names.emplace_back(jack_port_name(port));
  }
  return names;
}

ServerState JackLooper::serverState() const {
  ServerState state;
  state.sampleRate = sampleRate.load();
  state.bufferFrames = bufferFrames.load();
  state.xruns = xruns.load();
  // Once the server has shut down, the load reads 0 and the client is not queried.
  state.dspLoad = gone.load() ? 0.0f : jack_cpu_load(client);
  return state;
}

}  // namespace quarvine::live
