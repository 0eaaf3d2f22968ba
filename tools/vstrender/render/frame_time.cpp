#include "frame_time.h"

#include <cmath>
#include <cstdio>

#include "render_error.h"

namespace vstrender {

int64_t framesAt(double seconds, double sampleRate) {
  // The product's bound keeps any rate from rounding past a frame count.
  if (!(seconds >= 0.0 && seconds <= kMaxSeconds && seconds * sampleRate < 0x1p62)) {
    char text[64];
    std::snprintf(text, sizeof text, "%g s", seconds);
    throw RenderError(std::string("a time of ") + text + " is outside 0 to 24 hours");
  }
  return std::llround(seconds * sampleRate);
}

int64_t framesAfter(int64_t first, int64_t second) {
  int64_t sum = 0;
  if (__builtin_add_overflow(first, second, &sum) || sum < 0)
    throw RenderError("the render would be longer than a frame count holds");
  return sum;
}

}  // namespace vstrender
