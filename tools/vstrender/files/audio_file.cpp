/*
 * Reads audio through libsndfile and writes render output in a format chosen from the file
 * extension and --bits. FileSource decodes interleaved blocks on demand and caches the last one,
 * so channel-by-channel reads of one span decode once; readAudioFile uses it to load a whole file.
 * AudioFileWriter takes its format from outputFormat by way of checkedFormat, then receives write
 * calls that interleave and, for integer formats, clip. commit closes the file and then commits
 * `output`; if commit is never reached, the destructor closes the file without it.
 */
#include "audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "file_access.h"
#include "file_extension.h"
#include "user_error.h"

namespace vstrender {
namespace {

// libsndfile opens a file whose audio data was cut short and silently
// shortens it; its log shows the data chunk's declared size next to the
// size that the file holds ("data : 88200 (should be 44100)").
bool logShowsTruncatedData(const std::string& log) {
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    // "SSND" is the sound data chunk of AIFF, the counterpart of WAV's "data".
    if (line.rfind("data", 0) != 0 && line.rfind("SSND", 0) != 0) continue;
    const size_t colon = line.find(':');
    const size_t should = line.find("(should be ");
    if (colon == std::string::npos || should == std::string::npos) continue;
    const unsigned long long declared = std::strtoull(line.c_str() + colon + 1, nullptr, 10);
    // The 11 skips the text "(should be " to reach its number.
    const unsigned long long actual = std::strtoull(line.c_str() + should + 11, nullptr, 10);
    // Only a declared size larger than the file holds counts as truncated, so "data : 4294967295
    // (should be 1000)", a declared size of all ones, is accepted.
    if (declared > actual && declared < 0xFFFFFFFFull) return true;  // all ones: length unknown
  }
  return false;
}

constexpr const char* kFormatChoices = " (use .wav, .aiff, .caf, .au, .w64, .flac or .ogg)";

int subtypeFor(SampleBits bits) {
  switch (bits) {
    case SampleBits::k16:
      return SF_FORMAT_PCM_16;
    case SampleBits::k24:
      return SF_FORMAT_PCM_24;
    case SampleBits::k32:
      return SF_FORMAT_PCM_32;
    default:
      // Both kDefault and kFloat write 32-bit float.
      return SF_FORMAT_FLOAT;
  }
}

int bytesPerSample(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_16:
      return 2;
    case SF_FORMAT_PCM_24:
      return 3;
    default:
      // The default case covers PCM 32 and float, both four bytes.
      return 4;
  }
}

bool isInteger(int format) {
  const int subtype = format & SF_FORMAT_SUBMASK;
  // Only these subtypes cannot hold values beyond full scale, so only they are clipped in write().
  return subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_24 || subtype == SF_FORMAT_PCM_32;
}

}  // namespace

int outputFormat(const std::string& path, int channels, const OutputSettings& settings) {
  requireWritableName(path);
  const std::string extension = lowerExtension(path);
  if (extension.empty()) {
    throw UsageError(path + ": no extension to choose the format by" + kFormatChoices);
  }
  const SampleBits bits = settings.bits;
  if (extension == "flac") {
    if (bits == SampleBits::k32 || bits == SampleBits::kFloat) {
      throw UsageError(path + ": FLAC holds 16 or 24 bits, not " +
                       (bits == SampleBits::k32 ? "32" : "float"));
    }
    // kDefault and k24 both give 24-bit FLAC.
    return SF_FORMAT_FLAC | (bits == SampleBits::k16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24);
  }
  if (extension == "ogg") {
    // Any explicit --bits is rejected, because Vorbis has no sample width to choose.
    if (bits != SampleBits::kDefault)
      throw UsageError(path + ": --bits does not apply to Ogg Vorbis");
    return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  }
  const int subtype = subtypeFor(bits);
  if (extension == "wav") {
    const uint64_t dataBytes =
        static_cast<uint64_t>(std::max<int64_t>(settings.expectedFrames, 0)) *
        static_cast<uint64_t>(channels) * static_cast<uint64_t>(bytesPerSample(subtype));
    // A negative expectedFrames counts as 0. For example, 1,000,000 frames of stereo 24-bit give
    // 6,000,000 data bytes, and RF64 is used only when that exceeds settings.wavDataLimit.
    return (dataBytes > settings.wavDataLimit ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | subtype;
  }
  if (extension == "aif" || extension == "aiff") return SF_FORMAT_AIFF | subtype;
  if (extension == "caf") return SF_FORMAT_CAF | subtype;
  if (extension == "au") return SF_FORMAT_AU | subtype;
  if (extension == "w64") return SF_FORMAT_W64 | subtype;
  throw UsageError(path + ": unknown output format '." + extension + "'" + kFormatChoices);
}

FileSource::FileSource(const std::string& path) : filePath(path) {
  requireRegularFile(path, "audio");
  SF_INFO info{};
  file = sf_open(path.c_str(), SFM_READ, &info);
  // sf_strerror(nullptr) reports the error of the last failed open.
  if (file == nullptr) throw UserError(filePath + ": cannot read audio: " + sf_strerror(nullptr));
  if (info.channels > 2) {
    // A constructor that throws gets no destructor call, so the handle is closed by hand before
    // each throw.
    sf_close(file);
    throw UserError(filePath + ": has " + std::to_string(info.channels) +
                    " channels; vstrender takes mono or stereo input");
  }
  char log[8192] = {};
  // The buffer is zero-filled, so the log is terminated even if libsndfile writes nothing.
  sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
  if (logShowsTruncatedData(log)) {
    sf_close(file);
    throw UserError(filePath + ": truncated or corrupt audio data (" + std::to_string(info.frames) +
                    " frames readable)");
  }
  rate = info.samplerate;
  channels = info.channels;
  length = info.frames;
}

FileSource::~FileSource() { sf_close(file); }

void FileSource::fill(int64_t start, int frames) const {
  // Seeking happens only when the request does not continue from the last read, so sequential
  // blocks decode without seeks.
  if (start != filePosition && sf_seek(file, start, SEEK_SET) != start) {
    throw UserError(filePath + ": cannot seek to frame " + std::to_string(start));
  }
  block.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  const sf_count_t read = sf_readf_float(file, block.data(), frames);
  // The position is updated before the error check, so a later fill knows where the file stands
  // even after a short read.
  filePosition = start + read;
  if (read != frames || sf_error(file) != SF_ERR_NO_ERROR) {
    throw UserError(filePath + ": truncated or corrupt audio data (" +
                    std::to_string(start + read) + " of " + std::to_string(length) +
                    " frames readable)");
  }
  blockStart = start;
  blockFrames = frames;
}

void FileSource::read(int channel, int64_t start, int frames, float* out) const {
  // The cached block is reused when start and length match, so reading channels 0 and 1 of one
  // span decodes it once.
  if (start != blockStart || frames != blockFrames) fill(start, frames);
  for (int i = 0; i < frames; ++i) {
    // The block holds interleaved frames, so channel c of frame i sits at i * channels + c.
    out[i] = block[static_cast<size_t>(i) * static_cast<size_t>(channels) +
                   static_cast<size_t>(channel)];
  }
}

AudioBuffer readAudioFile(const std::string& path) {
  const FileSource source(path);
  AudioBuffer buffer;
  buffer.sampleRate = source.sampleRate();
  const int64_t frames = source.frameCount();
  buffer.channels.assign(static_cast<size_t>(source.channelCount()),
                         std::vector<float>(static_cast<size_t>(frames)));
  // An empty file skips reading, which would otherwise ask to read zero frames.
  if (frames > 0) {
    for (int c = 0; c < source.channelCount(); ++c) {
      source.read(c, 0, static_cast<int>(frames), buffer.channels[static_cast<size_t>(c)].data());
    }
  }
  return buffer;
}

SF_INFO AudioFileWriter::checkedFormat(const std::string& path, int channels, double sampleRate,
                                       const OutputSettings& settings) {
  SF_INFO info{};
  // The rate is truncated to a whole number of hertz.
  info.samplerate = static_cast<int>(sampleRate);
  info.channels = channels;
  info.format = outputFormat(path, channels, settings);
  // sf_format_check rejects container, subtype, channel and rate combinations that libsndfile
  // cannot write.
  if (!sf_format_check(&info)) {
    throw UsageError(path + ": this format cannot hold " + std::to_string(channels) +
                     " channels at " + std::to_string(info.samplerate) + " Hz" +
                     (settings.bits == SampleBits::kDefault ? "" : " in these --bits"));
  }
  return info;
}

AudioFileWriter::AudioFileWriter(const std::string& path, int channels, double sampleRate,
                                 const OutputSettings& settings)
    : info(checkedFormat(path, channels, sampleRate, settings)),
      output(path),
      channelCount(channels),
      clips(isInteger(info.format)) {
  // errno is cleared first, so a nonzero value afterwards comes from this open and is reported in
  // place of libsndfile's own text.
  errno = 0;
  file = sf_open(output.path().c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    throw UserError(
        path + ": cannot write: " + (errno != 0 ? std::strerror(errno) : sf_strerror(nullptr)));
  }
  // A float file keeps values above full scale: the plug-in's level is the
  // point. An integer file cannot; write() clips and counts them, and
  // libsndfile's own clipping keeps full scale itself from wrapping around.
  sf_command(file, SFC_SET_CLIPPING, nullptr, clips ? SF_TRUE : SF_FALSE);
  // No PEAK chunk: it holds the time of writing, and the same render must
  // give the same file.
  sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
}

AudioFileWriter::~AudioFileWriter() {
  if (file != nullptr) closeFile();
}

void AudioFileWriter::write(const float* const* channels, int frames) {
  interleaved.resize(static_cast<size_t>(frames) * static_cast<size_t>(channelCount));
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channelCount; ++c) {
      float value = channels[c][i];
      // The negated test also catches NaN, which fails every comparison and is written as 0; 1.5
      // becomes 1.0, and each such sample adds one to clipped.
      if (clips && !(std::fabs(value) <= 1.0f)) {
        ++clipped;
        value = value > 1.0f ? 1.0f : value < -1.0f ? -1.0f : 0.0f;
      }
      interleaved[static_cast<size_t>(i) * static_cast<size_t>(channelCount) +
                  static_cast<size_t>(c)] = value;
    }
  }
  if (sf_writef_float(file, interleaved.data(), frames) != frames) {
    throw UserError(output.destination() + ": write failed: " + sf_strerror(file));
  }
}

void AudioFileWriter::commit() {
  // Closing finishes the header, which is where a late failure shows, so output.commit() runs only
  // after a clean close.
  if (closeFile() != SF_ERR_NO_ERROR) {
    throw UserError(output.destination() + ": write failed while closing the file");
  }
  output.commit();
}

int AudioFileWriter::closeFile() {
  const int result = sf_close(file);
  // Clearing the handle keeps the destructor from closing the file a second time after commit.
  file = nullptr;
  return result;
}

}  // namespace vstrender
