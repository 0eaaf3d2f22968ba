// Audio files through libsndfile: reading block by block, and writing that
// only leaves a file under its final name once it is complete.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio_buffer.h"
#include "input_source.h"
#include "temporary_file.h"

namespace vstrender {

// Sample formats of an output file. kDefault is 32-bit float, except for
// FLAC (24-bit integers) and Ogg (Vorbis, which has no sample size).
enum class SampleBits { kDefault, k16, k24, k32, kFloat };

// A plain WAV file's sizes are 32-bit: past this many bytes of samples it is
// written as RF64.
constexpr uint64_t kWavDataLimit = 0xFFFFFFFFull - 4096;

struct OutputSettings {
  SampleBits bits = SampleBits::kDefault;
  // Frames the render will write, for the choice between WAV and RF64.
  int64_t expectedFrames = 0;
  uint64_t wavDataLimit = kWavDataLimit;
};

// The libsndfile format for an output file named `path`; throws UserError
// for an unknown extension or a sample format the file type cannot hold.
int outputFormat(const std::string& path, int channels, const OutputSettings& settings);

// A mono or stereo file read block by block, so that its length costs no
// memory. Throws UserError naming the file when it is missing, unreadable,
// corrupt, truncated or has more than two channels.
class FileSource : public InputSource {
 public:
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  double sampleRate() const { return rate; }
  int channelCount() const override { return channels; }
  int64_t frameCount() const override { return length; }
  // Reads the block's frames once for all its channels; blocks come in order.
  void read(int channel, int64_t start, int frames, float* out) const override;

 private:
  void fill(int64_t start, int frames) const;

  std::string filePath;
  SNDFILE* file = nullptr;
  double rate = 0.0;
  int channels = 0;
  int64_t length = 0;
  mutable std::vector<float> block;  // interleaved
  mutable int64_t blockStart = -1;
  mutable int blockFrames = 0;
  mutable int64_t filePosition = 0;
};

// The whole file in memory, for tests and small files.
AudioBuffer readAudioFile(const std::string& path);

// Writes in the format that the file name's extension and the settings ask
// for, into a TemporaryFile that commit() renames into place. Integer formats
// clip what passes full scale, and count it; float formats keep every value.
class AudioFileWriter {
 public:
  AudioFileWriter(const std::string& path, int channels, double sampleRate,
                  const OutputSettings& settings = {});
  ~AudioFileWriter();
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  // channels[c] points to `frames` samples of channel c.
  void write(const float* const* channels, int frames);
  void commit();

  // Samples beyond full scale (or not a number) that an integer format
  // clipped so far.
  int64_t clippedSamples() const { return clipped; }

 private:
  // Throws UsageError for a format that cannot hold these channels and rate.
  static SF_INFO checkedFormat(const std::string& path, int channels, double sampleRate,
                               const OutputSettings& settings);
  int closeFile();

  SF_INFO info;
  TemporaryFile output;
  SNDFILE* file = nullptr;
  int channelCount;
  bool clips;
  int64_t clipped = 0;
  std::vector<float> interleaved;
};

}  // namespace vstrender
