/*
 * Draws a 40-character bar with a percentage on stderr, rewriting the same line with a carriage
 * return. Nothing is drawn in the first second or more often than every 100 ms, and finish erases
 * the line only if something was drawn.
 */
#include "progress_bar.h"

#include <cstdio>
#include <string>

namespace vstrender {
namespace {

constexpr auto kQuietPeriod = std::chrono::seconds(1);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 40;

}  // namespace

ProgressBar::ProgressBar(bool onTerminal) : enabled(onTerminal), start(Clock::now()) {}

void ProgressBar::update(int64_t done, int64_t total) {
  if (!enabled || total <= 0) return;
  const Clock::time_point now = Clock::now();
  if (now - start < kQuietPeriod || (drawn && now - lastDraw < kRedrawInterval)) return;
  lastDraw = now;
  drawn = true;
  const double fraction = static_cast<double>(done) / static_cast<double>(total);
  // filled is truncated: 333 done of 1000 gives 13 '#' and 33%.
  const int filled = static_cast<int>(fraction * kBarWidth);
  const std::string bar = std::string(static_cast<size_t>(filled), '#') +
                          std::string(static_cast<size_t>(kBarWidth - filled), '.');
  std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), static_cast<int>(fraction * 100.0));
  std::fflush(stderr);
}

void ProgressBar::finish() {
  if (!drawn) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  drawn = false;
}

}  // namespace vstrender
