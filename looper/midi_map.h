// The MIDI control map: which messages play the looper. Status values have
// their channel bits cleared; every channel plays the looper alike.
#pragma once

#include <cstdint>

namespace quarvine::midi {

constexpr int32_t kStatusTypeBits = 0xF0;
constexpr int32_t kNoteOff = 0x80;
constexpr int32_t kNoteOn = 0x90;
constexpr int32_t kControlChange = 0xB0;
constexpr int32_t kProgramChange = 0xC0;

constexpr int8_t kClearNote = 36;
constexpr int8_t kReverseNote = 48;
constexpr int8_t kOctaveNote = 55;
constexpr int8_t kRecallMarkNote = 72;
constexpr int8_t kSetMarkNote = 75;
constexpr int8_t kFoldNote = 82;
constexpr int8_t kDuplicateNote = 84;
constexpr int8_t kMirrorNote = 87;
constexpr int8_t kReverseMixNote = 91;

constexpr int8_t kSustainController = 64;
// The pedal is down above this value.
constexpr int8_t kSustainOffMax = 64;
constexpr int8_t kLoopSecondsController = 127;

// The note commands, each with the one-word name players use for it and
// what it does, in the order of their notes.
struct NoteCommand {
  int8_t note;
  const char* name;
  const char* action;
};

constexpr NoteCommand kNoteCommands[] = {
    {kClearNote, "clear", "clear the loop"},
    {kReverseNote, "reverse", "reverse the playing direction (again: forwards)"},
    {kOctaveNote, "octave", "octave down: the loop doubles, every frame twice; again: back up"},
    {kRecallMarkNote, "jump", "jump to the mark"},
    {kSetMarkNote, "mark", "set the mark at the playing position"},
    {kFoldNote, "fold", "fold: the loop's second half is mixed onto its first, half as long"},
    {kDuplicateNote, "duplicate", "duplicate: the loop plays twice as long, twice over"},
    {kMirrorNote, "mirror", "mirror: the loop followed by itself backwards"},
    {kReverseMixNote, "reverse-mix", "reverse-mix: the loop mixed with itself backwards"},
};

}  // namespace quarvine::midi
