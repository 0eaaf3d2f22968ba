// The five rewrites of the loop's contents. Each rewrites the loop in its
// storage, which has room for every loop they can make, and carries the
// positions over; a refused rewrite changes nothing.
#include "loop_engine.h"

#include <algorithm>
#include <cstddef>

namespace quarvine {
namespace {

// Halving drops the remainder. On an odd loop the last float's half would
// be the new length itself, so such a position is held on the new last float.
int32_t halvePosition(int32_t position, int32_t newLength) {
  return std::min(position / 2, newLength - 1);
}

// A fold keeps positions that lie in the first half and halves the others.
int32_t foldPosition(int32_t position, int32_t newLength) {
  return position < newLength ? position : halvePosition(position, newLength);
}

}  // namespace

void LoopEngine::toggleOctaveDown() {
  // A refused switch keeps octaveDown too, so the next note tries the same
  // direction again.
  if (state.octaveDown ? halveFrames() : doubleFrames()) {
    state.octaveDown = !state.octaveDown;
  }
}

bool LoopEngine::doubleFrames() {
  // The octave switch may go past the capacity, but only once: clearing or
  // a new length resets the octave state and keeps or shortens the loop, so
  // without this bound two pedals pressed in turn would double the loop
  // without end, until memory ran out.
  const int64_t newLength = 2 * static_cast<int64_t>(loop.length());
  if (newLength > 2 * static_cast<int64_t>(state.numChannels) * kMaxLoopFrames ||
      !loop.fits(newLength)) {
    return false;
  }
  // In place from the end backwards: every float is read before the copies
  // of a later one can land on it.
  float* const floats = loop.floats();
  const std::size_t oldLength = static_cast<std::size_t>(loop.length());
  if (state.numChannels == 1) {
    for (std::size_t i = oldLength; i-- > 0;) {
      const float value = floats[i];
      floats[2 * i] = value;
      floats[2 * i + 1] = value;
    }
  } else {
    // With an odd length the last old frame lacks its right float: the new
    // frame takes the left one and 0, and has no room for a second copy.
    if (oldLength % 2 != 0) {
      const float left = floats[oldLength - 1];
      floats[2 * oldLength - 2] = left;
      floats[2 * oldLength - 1] = 0.0f;
    }
    for (std::size_t f = oldLength / 2; f-- > 0;) {
      const float left = floats[2 * f];
      const float right = floats[2 * f + 1];
      floats[4 * f] = left;
      floats[4 * f + 1] = right;
      floats[4 * f + 2] = left;
      floats[4 * f + 3] = right;
    }
  }
  loop.resize(static_cast<int32_t>(newLength));
  state.playPos *= 2;
  state.markPos *= 2;
  return true;
}

bool LoopEngine::halveFrames() {
  // A loop of one float would become empty: refused.
  if (loop.length() < 2) {
    return false;
  }
  const int32_t newLength = loop.length() / 2;
  // Every second frame is dropped, in place from the start: each kept
  // frame moves to where a frame before it was.
  float* const floats = loop.floats();
  const std::size_t length = static_cast<std::size_t>(newLength);
  if (state.numChannels == 1) {
    for (std::size_t i = 0; i < length; ++i) {
      floats[i] = floats[2 * i];
    }
  } else {
    const std::size_t frames = length / 2;
    for (std::size_t f = 0; f < frames; ++f) {
      floats[2 * f] = floats[4 * f];
      floats[2 * f + 1] = floats[4 * f + 1];
    }
    // An incomplete last new frame takes only its left float, which lies
    // inside the old loop.
    if (length % 2 != 0) {
      floats[length - 1] = floats[2 * (length - 1)];
    }
  }
  loop.resize(newLength);
  state.playPos = halvePosition(state.playPos, newLength);
  state.markPos = halvePosition(state.markPos, newLength);
  return true;
}

void LoopEngine::foldLoop() {
  // A loop of one float would become empty: refused.
  if (loop.length() < 2) {
    return;
  }
  const int32_t newLength = loop.length() / 2;
  // Split at float index newLength whatever the channels; an odd loop's last
  // float is dropped.
  float* const floats = loop.floats();
  for (int32_t i = 0; i < newLength; ++i) {
    floats[i] = floats[i] + floats[newLength + i];
  }
  loop.resize(newLength);
  // A mark in the dropped half is brought inside the way playPos is.
  state.playPos = foldPosition(state.playPos, newLength);
  state.markPos = foldPosition(state.markPos, newLength);
}

bool LoopEngine::doublingFits() const {
  // Duplicate and mirror may fill the capacity exactly, never exceed it.
  const int64_t newLength = 2 * static_cast<int64_t>(loop.length());
  return newLength <= static_cast<int64_t>(state.numChannels) * kMaxLoopFrames &&
         loop.fits(newLength);
}

void LoopEngine::duplicateLoop() {
  if (!doublingFits()) {
    return;
  }
  float* const floats = loop.floats();
  const int32_t length = loop.length();
  std::copy(floats, floats + length, floats + length);
  loop.resize(2 * length);
}

void LoopEngine::mirrorLoop() {
  if (!doublingFits()) {
    return;
  }
  // Float by float: in stereo the mirrored frames also swap left and right.
  float* const floats = loop.floats();
  const int32_t length = loop.length();
  std::reverse_copy(floats, floats + length, floats + length);
  loop.resize(2 * length);
}

void LoopEngine::reverseMixLoop() {
  // In place: each mirrored pair of floats is read once, before either is
  // written, for the two sums that use it.
  float* const floats = loop.floats();
  const std::size_t length = static_cast<std::size_t>(loop.length());
  const std::size_t half = length / 2;
  for (std::size_t i = 0; i < half; ++i) {
    const std::size_t mirrored = length - 1 - i;
    const float first = floats[i];
    const float second = floats[mirrored];
    floats[i] = first + second;
    floats[mirrored] = second + first;
  }
  if (length % 2 != 0) {
    floats[half] = floats[half] + floats[half];
  }
}

}  // namespace quarvine
