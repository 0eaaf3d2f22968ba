// Seconds as frames, and the bounds every time and rate of a render keeps.
#pragma once

#include <cstdint>

namespace vstrender {

// No time, length or event of a render lies beyond 24 hours.
constexpr double kMaxSeconds = 24.0 * 3600.0;
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384000;
constexpr int kMaxBlockSize = 65536;

// The frame nearest to `seconds`: the one conversion for events, automation
// and lengths alike. Throws RenderError for a time that is negative, not a
// number or past kMaxSeconds.
int64_t framesAt(double seconds, double sampleRate);

// first + second; throws RenderError where the sum passes what a frame count holds.
int64_t framesAfter(int64_t first, int64_t second);

}  // namespace vstrender
