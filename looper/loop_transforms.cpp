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
  if (octaveDown ? halveFrames() : doubleFrames()) {
    octaveDown = !octaveDown;
  }
}

bool LoopEngine::doubleFrames() {
  // The octave switch may go past the capacity, but only once: clearing or
  // a new length resets the octave state and keeps or shortens the loop, so
  // without this bound two pedals pressed in turn would double the loop
  // without end, until memory ran out.
  const int64_t newLength = 2 * static_cast<int64_t>(loopLength);
  if (newLength > 2 * static_cast<int64_t>(numChannels) * kMaxLoopFrames || !fits(newLength)) {
    return false;
  }
  // In place from the end backwards: every float is read before the copies
  // of a later one can land on it.
  float* const loop = loopBuffer;
  const std::size_t oldLength = static_cast<std::size_t>(loopLength);
  if (numChannels == 1) {
    for (std::size_t i = oldLength; i-- > 0;) {
      const float value = loop[i];
      loop[2 * i] = value;
      loop[2 * i + 1] = value;
    }
  } else {
    // With an odd length the last old frame lacks its right float: the new
    // frame takes the left one and 0, and has no room for a second copy.
    if (oldLength % 2 != 0) {
      const float left = loop[oldLength - 1];
      loop[2 * oldLength - 2] = left;
      loop[2 * oldLength - 1] = 0.0f;
    }
    for (std::size_t f = oldLength / 2; f-- > 0;) {
      const float left = loop[2 * f];
      const float right = loop[2 * f + 1];
      loop[4 * f] = left;
      loop[4 * f + 1] = right;
      loop[4 * f + 2] = left;
      loop[4 * f + 3] = right;
    }
  }
  loopLength = static_cast<int32_t>(newLength);
  playPos *= 2;
  markPos *= 2;
  return true;
}

bool LoopEngine::halveFrames() {
  // A loop of one float would become empty: refused.
  if (loopLength < 2) {
    return false;
  }
  const int32_t newLength = loopLength / 2;
  // Every second frame is dropped, in place from the start: each kept
  // frame moves to where a frame before it was.
  float* const loop = loopBuffer;
  const std::size_t length = static_cast<std::size_t>(newLength);
  if (numChannels == 1) {
    for (std::size_t i = 0; i < length; ++i) {
      loop[i] = loop[2 * i];
    }
  } else {
    const std::size_t frames = length / 2;
    for (std::size_t f = 0; f < frames; ++f) {
      loop[2 * f] = loop[4 * f];
      loop[2 * f + 1] = loop[4 * f + 1];
    }
    // An incomplete last new frame takes only its left float, which lies
    // inside the old loop.
    if (length % 2 != 0) {
      loop[length - 1] = loop[2 * (length - 1)];
    }
  }
  loopLength = newLength;
  playPos = halvePosition(playPos, newLength);
  markPos = halvePosition(markPos, newLength);
  return true;
}

void LoopEngine::foldLoop() {
  // A loop of one float would become empty: refused.
  if (loopLength < 2) {
    return;
  }
  const int32_t newLength = loopLength / 2;
  // Split at float index newLength whatever the channels; an odd loop's last
  // float is dropped.
  for (int32_t i = 0; i < newLength; ++i) {
    loopBuffer[i] = loopBuffer[i] + loopBuffer[newLength + i];
  }
  loopLength = newLength;
  // A mark in the dropped half is brought inside the way playPos is.
  playPos = foldPosition(playPos, newLength);
  markPos = foldPosition(markPos, newLength);
}

bool LoopEngine::doublingFits() const {
  // Duplicate and mirror may fill the capacity exactly, never exceed it.
  const int64_t newLength = 2 * static_cast<int64_t>(loopLength);
  return newLength <= static_cast<int64_t>(numChannels) * kMaxLoopFrames && fits(newLength);
}

void LoopEngine::duplicateLoop() {
  if (!doublingFits()) {
    return;
  }
  std::copy(loopBuffer, loopBuffer + loopLength, loopBuffer + loopLength);
  loopLength *= 2;
}

void LoopEngine::mirrorLoop() {
  if (!doublingFits()) {
    return;
  }
  // Float by float: in stereo the mirrored frames also swap left and right.
  std::reverse_copy(loopBuffer, loopBuffer + loopLength, loopBuffer + loopLength);
  loopLength *= 2;
}

void LoopEngine::reverseMixLoop() {
  // In place: each mirrored pair of floats is read once, before either is
  // written, for the two sums that use it.
  float* const loop = loopBuffer;
  const std::size_t length = static_cast<std::size_t>(loopLength);
  const std::size_t half = length / 2;
  for (std::size_t i = 0; i < half; ++i) {
    const std::size_t mirrored = length - 1 - i;
    const float first = loop[i];
    const float second = loop[mirrored];
    loop[i] = first + second;
    loop[mirrored] = second + first;
  }
  if (length % 2 != 0) {
    loop[half] = loop[half] + loop[half];
  }
}

}  // namespace quarvine
