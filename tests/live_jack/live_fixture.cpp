/*
 * Runs the live looper binary on a JACK server wired to the JackPeers clients, and checks what it
 * recorded against an offline render of the same phrase and events through an Instrument and
 * TimedBlock. startLooper must come first: it opens the peers, starts the process with its ports
 * connected and JSON status, and waits for a first status line. play then feeds a phrase and waits
 * for the recording, and keeps the phrase for the comparisons that follow. Those comparisons allow
 * a drift only where reported xruns could explain it, and give late notices kXrunNoticeLateness
 * frames of slack.
 */
#include "live_fixture.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "instrument.h"
#include "timed_block.h"

namespace quarvine::testing {

using namespace std::chrono_literals;

// Frames by which the notice of an xrun may come after the frame it hit: it
// comes on another thread, which a loaded machine can hold back for tens of
// milliseconds (in one run notices came out of order by up to 40 ms).
constexpr int64_t kXrunNoticeLateness = kRate / 10;

// A deterministic signal, identical on every run. A linear congruential generator seeded with 99
// gives noise, which is added at 0.1 to a 300-frame triangle shifted 100 frames per channel, plus
// a 0.05 offset, so each channel differs.
std::vector<std::vector<float>> phrase(int channels, int frames) {
  std::vector<std::vector<float>> input(static_cast<std::size_t>(channels),
                                        std::vector<float>(static_cast<std::size_t>(frames)));
  uint32_t state = 99;
  for (int c = 0; c < channels; ++c) {
    for (int i = 0; i < frames; ++i) {
      state = state * 1664525u + 1013904223u;
      // state >> 8 keeps the top 24 bits, and multiplying by 1/2^24 maps them into [0, 1).
      // Subtracting 0.5 gives noise in [-0.5, 0.5).
      const float noise = static_cast<float>(state >> 8) * (1.0f / 16777216.0f) - 0.5f;
      const int phase = (i + 100 * c) % 300;
      // The triangle runs from (0 - 75) / 150 = -0.5 at phase 0 to (150 - 75) / 150 = 0.5 at phase
      // 150. Each sample therefore lies within about [-0.25, 0.35).
      const float triangle = static_cast<float>((phase < 150 ? phase : 300 - phase) - 75) / 150.0f;
      input[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
          0.5f * triangle + 0.1f * noise + 0.05f;
    }
  }
  return input;
}

// Renders the whole phrase as one block on a fresh engine with the given Dry Mix, each event
// placed at its frame. A mono input passes a null second input.
std::vector<std::vector<float>> offlineRender(const std::vector<std::vector<float>>& input,
                                              const std::vector<TimedMessage>& events,
                                              float dryMix) {
  std::optional<LoopEngine> engine = LoopEngine::create();
  Instrument instrument(std::move(*engine));
  instrument.setParameter(facts::kDryMix, dryMix);
  const std::size_t frames = input[0].size();
  std::vector<std::vector<float>> out(2, std::vector<float>(frames));
  TimedBlock block(instrument,
                   {input[0].data(), input.size() == 2 ? input[1].data() : nullptr, out[0].data(),
                    out[1].data()},
                   static_cast<int32_t>(frames), instrument.levels());
  for (const TimedMessage& event : events) {
    const std::vector<uint8_t>& b = event.bytes;
    // Missing data bytes are passed as 0, so a two-byte program change gets a zero second data
    // byte.
    block.midiAt(event.frame, b[0], b.size() > 1 ? b[1] : 0, b.size() > 2 ? b[2] : 0);
  }
  block.finish();
  return out;
}

// Compares bit patterns frame by frame across the first two channels and returns the earliest
// frame that differs, or -1. Only a's length is scanned, so b must be at least as long.
int64_t firstDifference(const std::vector<std::vector<float>>& a,
                        const std::vector<std::vector<float>>& b) {
  for (std::size_t i = 0; i < a[0].size(); ++i) {
    for (std::size_t c = 0; c < 2; ++c) {
      if (std::memcmp(&a[c][i], &b[c][i], sizeof(float)) != 0) return static_cast<int64_t>(i);
    }
  }
  return -1;
}

void LiveTest::startLooper(int channels, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
  // An ASSERT here returns only from this helper, so a test that calls it goes on unless it checks
  // for a fatal failure.
  ASSERT_TRUE(jack->ready()) << jack->log();
  peers = std::make_unique<JackPeers>(jack->name(), channels);
  ASSERT_EQ(peers->error(), "");
  // --status json makes the looper print one JSON object per line to looper.out, which statusLines
  // parses.
  std::vector<std::string> command = {
      QUARVINE_LIVE_BINARY, "--server", jack->name(), "--status", "json", "-n", "looper"};
  if (channels == 2) command.emplace_back("--stereo");
  // Each player output feeds a looper input, each looper output a recorder input, and the player's
  // MIDI port the looper's MIDI input. Extra arguments come last.
  for (const std::string& port : peers->playerAudioPorts()) {
    command.insert(command.end(), {"--connect-in", port});
  }
  for (const std::string& port : peers->recorderPorts()) {
    command.insert(command.end(), {"--connect-out", port});
  }
  command.insert(command.end(), {"--connect-midi", peers->playerMidiPort()});
  command.insert(command.end(), arguments.begin(), arguments.end());
  // The JACK server's variables come first, then the test's own.
  std::vector<std::string> variables = jack->environment();
  variables.insert(variables.end(), environment.begin(), environment.end());
  looper = std::make_unique<BackgroundProcess>(command, work.path("looper.out"), variables, false,
                                               work.path("looper.err"));
  // Waits up to 10 s for a first complete status line and stops early if the process exits. The
  // next assert tells which of the two happened.
  ASSERT_TRUE(waitUntil([&] { return !statusLines().empty() || !looper->running(); }, 10s))
      << looperErrors();
  ASSERT_TRUE(looper->running()) << looperErrors();
}

void LiveTest::startCountedLooper(int channels, const std::vector<std::string>& arguments) {
  // QUARVINE_COUNT_FILE names the file that callbackCounts later reads back.
  startLooper(
      channels, arguments,
      {"LD_PRELOAD=" QUARVINE_PROCESS_COUNTER, "QUARVINE_COUNT_FILE=" + work.path("counts")});
}

LiveTest::CallbackCounts LiveTest::callbackCounts() const {
  std::istringstream report(readText(work.path("counts")));
  CallbackCounts counts;
  std::string word;
  // The file is read as four label and number pairs, in the order callbacks, allocations,
  // releases, mappings. Each label is thrown away into word.
  report >> word >> counts.callbacks >> word >> counts.allocations >> word >> counts.releases >>
      word >> counts.mappings;
  return counts;
}

void LiveTest::play(const std::vector<std::vector<float>>& input,
                    const std::vector<TimedMessage>& events) {
  played = input;
  peers->start(input, events);
  // The phrase's length in milliseconds is frames * 1000 / kRate; 20 s are added on top of it
  // before giving up.
  const auto length = std::chrono::milliseconds(input[0].size() * 1000 / kRate);
  ASSERT_TRUE(waitUntil([&] { return peers->finished(); }, length + 20s));
}

void LiveTest::expectOfflineRender(const std::vector<TimedMessage>& offlineEvents, float dryMix) {
  const std::vector<std::vector<float>> expected = offlineRender(played, offlineEvents, dryMix);
  const int64_t difference = firstDifference(peers->recording(), expected);
  const std::vector<int64_t> xruns = peers->xrunFrames();
  std::ostringstream report;
  report << xruns.size() << " xruns reported";
  for (const int64_t frame : xruns) report << " " << frame;
  // A bit-exact match is only printed, together with the xrun count and frames.
  if (difference < 0) {
    std::printf("the live output equals the offline render; %s\n", report.str().c_str());
    return;
  }
  std::printf("the live output differs from the offline render from frame %lld on; %s\n",
              static_cast<long long>(difference), report.str().c_str());
  // An xrun may cost the looper a period, and from there on its output
  // stands off the offline render's.
  const bool explained = std::any_of(xruns.begin(), xruns.end(), [&](int64_t frame) {
    return frame <= difference + kXrunNoticeLateness;
  });
  EXPECT_TRUE(explained) << "the live output differs from the offline render from frame "
                         << difference << " on, with no xrun before it; " << report.str();
}

namespace {

// The first frame at which either of the two channels is nonzero, or -1 if both stay silent
// throughout.
int64_t firstSound(const std::vector<std::vector<float>>& channels) {
  for (std::size_t i = 0; i < channels[0].size(); ++i) {
    if (channels[0][i] != 0.0f || channels[1][i] != 0.0f) return static_cast<int64_t>(i);
  }
  return -1;
}

}  // namespace

int64_t LiveTest::firstSoundLive() const { return firstSound(peers->recording()); }

int64_t LiveTest::firstSoundOffline(const std::vector<TimedMessage>& offlineEvents) const {
  // Dry Mix 0 keeps the phrase itself out of the offline render, so its first sound comes from the
  // loop.
  return firstSound(offlineRender(played, offlineEvents, 0.0f));
}

// Counts the xruns whose notice could belong to a frame at or before `frame`, allowing for the
// notice lateness.
int64_t LiveTest::xrunsBefore(int64_t frame) const {
  const std::vector<int64_t> xruns = peers->xrunFrames();
  return std::count_if(xruns.begin(), xruns.end(),
                       [&](int64_t reported) { return reported <= frame + kXrunNoticeLateness; });
}

void LiveTest::expectOnTime(const char* what, int64_t live, int64_t offline) const {
  // Each xrun may cost the looper a period.
  const int64_t before = xrunsBefore(live);
  // One buffer of slack is allowed per such xrun. With no xrun, the live and offline frames must
  // be equal; two xruns with 64-frame buffers allow 128 frames.
  EXPECT_LE(std::abs(live - offline), before * peers->bufferFrames())
      << what << " is " << live - offline << " frames off, after " << before << " xruns";
}

// Tries shifts from -reach up to reach. A shift counts when 512 frames of channel 0 from `from` on
// match the offline render bit for bit, with live[t] compared to expected[t - shift]. A positive
// shift means the live output lags. It returns the first shift that matches, or nullopt. Frames
// from - reach through from + 511 + reach must lie inside both recordings.
std::optional<int64_t> LiveTest::shiftAt(int64_t from, int64_t reach,
                                         const std::vector<TimedMessage>& offlineEvents,
                                         float dryMix) const {
  const std::vector<std::vector<float>> expected = offlineRender(played, offlineEvents, dryMix);
  const std::vector<float>& live = peers->recording()[0];
  for (int64_t shift = -reach; shift <= reach; ++shift) {
    bool same = true;
    for (int64_t t = from; t < from + 512 && same; ++t) {
      same = std::memcmp(&live[static_cast<std::size_t>(t)],
                         &expected[0][static_cast<std::size_t>(t - shift)], sizeof(float)) == 0;
    }
    if (same) return shift;
  }
  return std::nullopt;
}

std::vector<nlohmann::json> LiveTest::statusLines() const {
  std::istringstream text(readText(work.path("looper.out")));
  std::vector<nlohmann::json> lines;
  // A last line with no trailing newline makes getline reach end of file, so it is dropped; a
  // complete last line does not set eof and is kept.
  for (std::string line; std::getline(text, line);) {
    // A line being written is left for the next look.
    if (text.eof()) break;
    lines.push_back(nlohmann::json::parse(line));
  }
  return lines;
}

}  // namespace quarvine::testing
