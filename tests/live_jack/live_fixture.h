// quarvine-live on a JACK server of the test's own, between the test's
// player and recorder, and the offline render the live output must equal.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "jack_peers.h"
#include "jack_server.h"

namespace quarvine::testing {

constexpr int kRate = 48000;

// A phrase of noise and a slow triangle on each channel, never silent.
std::vector<std::vector<float>> phrase(int channels, int frames);

// The instrument played offline over the same input and events, each at its
// frame, with Dry Mix at `dryMix`: both output channels.
std::vector<std::vector<float>> offlineRender(const std::vector<std::vector<float>>& input,
                                              const std::vector<TimedMessage>& events,
                                              float dryMix);

// The first frame at which the two renders differ in either channel, or -1.
int64_t firstDifference(const std::vector<std::vector<float>>& a,
                        const std::vector<std::vector<float>>& b);

class LiveTest : public ::testing::Test {
 protected:
  // Starts quarvine-live with these arguments besides the server, the
  // status form and its connections to the test's peers; `channels` 2 adds
  // --stereo. Waits until its ports are connected and it reports.
  void startLooper(int channels, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {});

  // Starts it as startLooper does, with a library preloaded that counts
  // what its process callback allocates, releases and maps.
  void startCountedLooper(int channels, const std::vector<std::string>& arguments = {});
  // What that library wrote when the looper ended; -1 for what it did not.
  struct CallbackCounts {
    long callbacks = -1;
    long allocations = -1;
    long releases = -1;
    long mappings = -1;
  };
  CallbackCounts callbackCounts() const;

  // Plays the input and events through the looper and waits until all of
  // it is recorded.
  void play(const std::vector<std::vector<float>>& input, const std::vector<TimedMessage>& events);
  // Checks the recording against the offline render of the input played
  // with `offlineEvents`: bit for bit, or, where an xrun was reported, bit
  // for bit up to it.
  void expectOfflineRender(const std::vector<TimedMessage>& offlineEvents, float dryMix);
  void playAndCompare(const std::vector<std::vector<float>>& input,
                      const std::vector<TimedMessage>& events,
                      const std::vector<TimedMessage>& offlineEvents, float dryMix) {
    play(input, events);
    expectOfflineRender(offlineEvents, dryMix);
  }

  // The first frame at which the recording, or the offline render, is not
  // silent: where the phrase comes back when the input is not heard.
  int64_t firstSoundLive() const;
  int64_t firstSoundOffline(const std::vector<TimedMessage>& offlineEvents) const;
  // Checks that `live` is `offline`, or, when xruns were reported before
  // it, no more than a period away for each.
  void expectOnTime(const char* what, int64_t live, int64_t offline) const;
  // The xruns that may have touched the recording up to `frame`: those
  // reported before it, or soon enough after it to have hit before it.
  int64_t xrunsBefore(int64_t frame) const;

  // The shift s, within `reach` frames either way, for which the recording
  // from frame `from` on, for 512 frames, equals the offline render of the
  // input played with `offlineEvents` at s frames earlier; none when there
  // is no such shift.
  std::optional<int64_t> shiftAt(int64_t from, int64_t reach,
                                 const std::vector<TimedMessage>& offlineEvents,
                                 float dryMix) const;

  // Status objects the looper printed so far, parsed.
  std::vector<nlohmann::json> statusLines() const;
  std::string looperErrors() const { return readText(work.path("looper.err")); }

  TempDir work;
  std::unique_ptr<JackServer> jack = std::make_unique<JackServer>(work.root());
  std::unique_ptr<JackPeers> peers;
  std::unique_ptr<BackgroundProcess> looper;
  std::vector<std::vector<float>> played;
};

}  // namespace quarvine::testing
