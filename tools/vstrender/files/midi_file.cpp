/*
 * Parses a Standard MIDI File from bytes into its format, its declared track count and a list of
 * channel messages with times in seconds. The header chunk is checked first. Each 'MTrk' chunk is
 * then given to readTrack as its own ByteReader, which adds that track's channel messages (by
 * absolute tick) and tempo changes to vectors shared by all tracks. After every track is read, the
 * events are stable-sorted by tick and assignSeconds turns ticks into seconds. readMidiFile passes
 * parseMidiFile to parseWholeFile.
 */
#include "midi_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "file_access.h"
#include "text.h"

namespace vstrender {
namespace {

constexpr uint32_t kDefaultMicrosPerQuarter = 500000;  // 120 beats per minute

// Reads big-endian numbers and variable-length quantities from a range of
// the file, reporting faults with their offset in the whole file.
class ByteReader {
 public:
  // firstOffset is where `first` lies in the whole file, so offset() still gives file positions
  // inside a sub-reader made by take.
  ByteReader(const uint8_t* first, size_t count, size_t firstOffset)
      : data(first), size(count), base(firstOffset) {}

  bool atEnd() const { return pos == size; }
  size_t remaining() const { return size - pos; }
  size_t offset() const { return base + pos; }

  // Marked [[noreturn]] so that callers such as variableLength can end with it and need no return
  // value after it.
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(what + " at byte " + offsetText(offset()));
  }

  uint8_t byte(const char* what) {
    if (atEnd()) fail(std::string("truncated: ") + what + " runs past the end of its chunk");
    return data[pos++];
  }

  // Most significant byte first: the three bytes 07 A1 20 give 0x07A120, which is 500000.
  uint32_t bigEndian(int bytes, const char* what) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | byte(what);
    return value;
  }

  // At most four bytes, as Standard MIDI Files allow.
  uint32_t variableLength(const char* what) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = byte(what);
      value = (value << 7) | (b & 0x7F);
      if (!(b & 0x80)) return value;
    }
    fail(std::string(what) + " is longer than four bytes");
  }

  // The parent moves past all `count` bytes whether or not the returned part is read, which is how
  // the callers skip chunks and events.
  ByteReader take(size_t count, const char* what) {
    if (count > remaining()) {
      fail(std::string("truncated: ") + what + " of " + std::to_string(count) + " bytes, only " +
           std::to_string(remaining()) + " left");
    }
    ByteReader part(data + pos, count, offset());
    pos += count;
    return part;
  }

 private:
  const uint8_t* data;
  size_t size;
  size_t base;
  size_t pos = 0;
};

struct TickedEvent {
  uint64_t tick;
  TimedMidiEvent event;
};

struct TempoChange {
  uint64_t tick;
  uint32_t microsPerQuarter;
};

// Ticks add up from zero for each track. Events and tempo changes are appended to vectors that all
// tracks share, so their order across tracks is settled later by sorting.
void readTrack(ByteReader track, std::vector<TickedEvent>& events,
               std::vector<TempoChange>& tempos) {
  uint64_t tick = 0;
  uint8_t runningStatus = 0;
  while (!track.atEnd()) {
    tick += track.variableLength("delta time");
    const uint8_t first = track.byte("event");
    if (first == 0xFF) {
      const uint8_t type = track.byte("meta event");
      ByteReader data = track.take(track.variableLength("meta event length"), "meta event");
      runningStatus = 0;  // meta and system exclusive events cancel running status
      // End of track: the track stops here, and any bytes after it in the chunk are ignored.
      if (type == 0x2F) return;
      // Set tempo: microseconds per quarter note as three bytes. Zero is refused because it would
      // make every later tick take no time.
      if (type == 0x51) {
        if (data.remaining() != 3) data.fail("tempo event is not three bytes long");
        const uint32_t micros = data.bigEndian(3, "tempo");
        if (micros == 0) data.fail("tempo of zero microseconds per quarter note");
        tempos.push_back({tick, micros});
      }
      continue;
    }
    // System exclusive data is skipped and is not kept as an event.
    if (first == 0xF0 || first == 0xF7) {
      track.take(track.variableLength("system exclusive length"), "system exclusive event");
      runningStatus = 0;
      continue;
    }
    // Status bytes above 0xF0 are refused, since they are not allowed inside a track.
    if (first > 0xF0)
      track.fail("status byte " + offsetText(first) + " is not allowed in a MIDI file");

    TimedMidiEvent event;
    uint8_t data1 = first;
    // A status byte becomes the running status. A data byte reuses the previous status and is
    // itself the first data byte.
    if (first & 0x80) {
      runningStatus = first;
      data1 = track.byte("channel message");
    } else if (runningStatus == 0) {
      track.fail("data byte without a status byte");
    }
    event.bytes[0] = runningStatus;
    event.bytes[1] = data1;
    event.size = 1 + midiDataBytes(runningStatus);
    if (event.size == 3) event.bytes[2] = track.byte("channel message");
    // A byte with its top bit set where data was expected means a status byte came too soon.
    if ((event.bytes[1] | event.bytes[2]) & 0x80) track.fail("data byte above 127");
    events.push_back({tick, event});
  }
}

// Seconds for every event: from ticks per second for SMPTE time, otherwise
// through the tempo changes of all tracks.
void assignSeconds(uint16_t division, std::vector<TickedEvent>& events,
                   std::vector<TempoChange>& tempos) {
  // With the top bit set, the high byte is a negative frame rate and the low byte is ticks per
  // frame. For example, 0xE728 gives -(int8)0xE7 = 25 frames per second and 40 ticks per frame,
  // which is 1000 ticks per second.
  if (division & 0x8000) {
    const int framesPerSecond = -static_cast<int8_t>(division >> 8);
    const int ticksPerFrame = division & 0xFF;
    if ((framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 &&
         framesPerSecond != 30) ||
        ticksPerFrame == 0) {
      throw std::runtime_error("header has an invalid SMPTE time division");
    }
    // A frame rate of 29 is taken as 29.97.
    const double rate = (framesPerSecond == 29 ? 29.97 : framesPerSecond) * ticksPerFrame;
    for (TickedEvent& e : events) e.event.seconds = static_cast<double>(e.tick) / rate;
    return;
  }
  if (division == 0) throw std::runtime_error("header gives zero ticks per quarter note");
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  size_t next = 0;
  uint64_t segmentTick = 0;
  double segmentSeconds = 0.0;
  // The default tempo holds until the first tempo change.
  double secondsPerTick = kDefaultMicrosPerQuarter * 1e-6 / division;
  for (TickedEvent& e : events) {
    // This walks the tempo list only once, so events must arrive in ascending tick order. A change
    // at an event's own tick already applies to that event. With division 480, a change at tick
    // 480 to 250000 puts tick 960 at 480 × 0.5/480 + 480 × 0.25/480 = 0.75 s.
    while (next < tempos.size() && tempos[next].tick <= e.tick) {
      segmentSeconds += static_cast<double>(tempos[next].tick - segmentTick) * secondsPerTick;
      segmentTick = tempos[next].tick;
      secondsPerTick = tempos[next].microsPerQuarter * 1e-6 / division;
      ++next;
    }
    e.event.seconds = segmentSeconds + static_cast<double>(e.tick - segmentTick) * secondsPerTick;
  }
}

}  // namespace

MidiFileContents parseMidiFile(const std::vector<uint8_t>& bytes) {
  ByteReader file(bytes.data(), bytes.size(), 0);
  // Checked before any read so that a file of the wrong kind gets this message and not a
  // truncation error.
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "MThd", 4) != 0) {
    throw std::runtime_error("not a Standard MIDI File (no MThd header)");
  }
  // Steps past the name that was just compared.
  file.take(4, "chunk name");
  const uint32_t headerLength = file.bigEndian(4, "header");
  // Header bytes after the first six are ignored, because the header has its own reader.
  if (headerLength < 6) file.fail("header chunk is shorter than six bytes");
  ByteReader header = file.take(headerLength, "header chunk");

  MidiFileContents contents;
  contents.format = static_cast<int>(header.bigEndian(2, "header"));
  contents.trackCount = static_cast<int>(header.bigEndian(2, "header"));
  const auto division = static_cast<uint16_t>(header.bigEndian(2, "header"));
  if (contents.format == 2)
    throw std::runtime_error("format 2 (independent patterns) is not supported");
  if (contents.format > 2)
    throw std::runtime_error("unknown format " + std::to_string(contents.format));
  if (contents.trackCount == 0) throw std::runtime_error("header declares no tracks");
  if (contents.format == 0 && contents.trackCount != 1) {
    throw std::runtime_error("format 0 file declares " + std::to_string(contents.trackCount) +
                             " tracks");
  }

  std::vector<TickedEvent> events;
  std::vector<TempoChange> tempos;
  int tracksRead = 0;
  // Only 'MTrk' chunks count toward trackCount. Running out of chunks before that count is reached
  // is an error.
  while (tracksRead < contents.trackCount) {
    if (file.atEnd()) {
      throw std::runtime_error("truncated: found " + std::to_string(tracksRead) + " of " +
                               std::to_string(contents.trackCount) + " tracks");
    }
    ByteReader name = file.take(4, "chunk name");
    const bool isTrack = name.bigEndian(4, "chunk name") == 0x4D54726B;  // "MTrk"
    ByteReader chunk = file.take(file.bigEndian(4, "chunk length"), "chunk");
    if (!isTrack) continue;  // unknown chunks are skipped, as the format asks
    readTrack(chunk, events, tempos);
    ++tracksRead;
  }

  // Sorting by tick must happen before assignSeconds. Because the sort is stable, events with
  // equal ticks keep the order of their tracks.
  std::stable_sort(events.begin(), events.end(),
                   [](const TickedEvent& a, const TickedEvent& b) { return a.tick < b.tick; });
  assignSeconds(division, events, tempos);
  contents.events.reserve(events.size());
  for (const TickedEvent& e : events) contents.events.push_back(e.event);
  return contents;
}

MidiFileContents readMidiFile(const std::string& path) {
  return parseWholeFile(path, "MIDI", parseMidiFile);
}

}  // namespace vstrender
