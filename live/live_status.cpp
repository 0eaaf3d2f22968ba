/*
 * Turns a LoopSnapshot and a ServerState into either a fixed-width status line for a terminal or a
 * single-line JSON object. Both take the loop's length in seconds from loopSeconds. The line draws
 * positions on a text bar, and the JSON reports raw counts, with floats printed by %g.
 */
#include "live_status.h"

#include <cstdio>

namespace quarvine::live {
namespace {

// Where `position` lies in the loop, from 0 to 1.
double fraction(int32_t position, int32_t length) {
  // A zero or negative length gives 0, so nothing divides by zero.
  return length > 0 ? static_cast<double>(position) / length : 0.0;
}

// `value` with `places` decimals, or to `digits` significant digits.
std::string fixed(double value, int places) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", places, value);
  return text;
}

std::string significant(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

const char* yesNo(bool value) { return value ? "true" : "false"; }

}  // namespace

double loopSeconds(const LoopSnapshot& loop, const ServerState& server) {
  if (server.sampleRate == 0 || loop.state.numChannels <= 0) return 0.0;
  // loopLength counts floats across all channels: 96000 floats, 2 channels and 48000 Hz give 1.0
  // s.
  return static_cast<double>(loop.loopLength) / loop.state.numChannels / server.sampleRate;
}

std::string statusLine(const LoopSnapshot& loop, const ServerState& server, int barWidth) {
  std::string bar(static_cast<std::size_t>(barWidth), '-');
  const auto at = [&](int32_t position) {
    // Example: length 1000, width 32 and position 500 give cell 16. A fraction reaching 1 would
    // give 32, so it is clamped to the last cell.
    const auto cell = static_cast<std::size_t>(fraction(position, loop.loopLength) * barWidth);
    return cell < bar.size() ? cell : bar.size() - 1;
  };
  bar[at(loop.state.markPos)] = '^';
  // Drawn after the mark, so the play marker wins when both land in one cell.
  bar[at(loop.state.playPos)] = '|';
  const char* record = loop.state.recording ? "REC " : loop.fading() ? "fade" : "    ";
  std::string seconds = fixed(loopSeconds(loop, server), 2);
  // Left-padded to six characters, "1.00" becoming "  1.00", so the bar keeps its column as the
  // length changes. The blank alternatives of the fields after it keep fixed widths for the same
  // reason.
  seconds.insert(0, seconds.size() < 6 ? 6 - seconds.size() : 0, ' ');
  return seconds + " s [" + bar + "] " + record + (loop.state.reverse ? " rev" : "    ") +
         (loop.state.octaveDown ? " oct-" : "     ") +
         (loop.state.numChannels == 2 ? " stereo" : " mono  ") + " | feedback " +
         fixed(static_cast<double>(loop.levels.feedback), 2) + " loop " +
         fixed(static_cast<double>(loop.levels.loopMix), 2) + " dry " +
         fixed(static_cast<double>(loop.levels.dryMix), 2) + " | xruns " +
         std::to_string(server.xruns);
}

std::string statusJson(const LoopSnapshot& loop, const ServerState& server) {
  return "{\"loop_seconds\":" + significant(loopSeconds(loop, server), 6) +
         ",\"loop_floats\":" + std::to_string(loop.loopLength) +
         ",\"channels\":" + std::to_string(loop.state.numChannels) +
         ",\"position\":" + std::to_string(loop.state.playPos) +
         ",\"mark\":" + std::to_string(loop.state.markPos) +
         ",\"recording\":" + yesNo(loop.state.recording) + ",\"fading\":" + yesNo(loop.fading()) +
         ",\"reverse\":" + yesNo(loop.state.reverse) +
         ",\"octave_down\":" + yesNo(loop.state.octaveDown) +
         ",\"feedback\":" + significant(static_cast<double>(loop.levels.feedback), 9) +
         ",\"loop_mix\":" + significant(static_cast<double>(loop.levels.loopMix), 9) +
         ",\"dry_mix\":" + significant(static_cast<double>(loop.levels.dryMix), 9) +
         ",\"frames_played\":" + std::to_string(loop.framesPlayed) +
         ",\"sample_rate\":" + std::to_string(server.sampleRate) +
         ",\"buffer_frames\":" + std::to_string(server.bufferFrames) +
         ",\"xruns\":" + std::to_string(server.xruns) +
         ",\"dsp_load\":" + significant(static_cast<double>(server.dspLoad), 3) + "}";
}

}  // namespace quarvine::live
