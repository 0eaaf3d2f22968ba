/*
 * Reads any file libsndfile can open into interleaved floats, and writes interleaved floats as a
 * 32-bit float WAV. Either one closes the file and then throws std::runtime_error when the file
 * cannot be opened or fewer frames move than asked.
 */
#include "daw_fixture.h"

#include <sndfile.h>

#include <stdexcept>

namespace quarvine::testing {

Audio readAudio(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr)
    throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
  Audio audio;
  audio.channels = info.channels;
  audio.sampleRate = info.samplerate;
  // Frames times channels is the interleaved sample count, and sf_readf_float counts in frames; a
  // short read throws rather than returning trailing zeros.
  audio.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t read = sf_readf_float(file, audio.samples.data(), info.frames);
  sf_close(file);
  if (read != info.frames) throw std::runtime_error("cannot read all of " + path);
  return audio;
}

void writeFloatWav(const std::string& path, const Audio& audio) {
  SF_INFO info{};
  info.channels = audio.channels;
  info.samplerate = audio.sampleRate;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  // frames() divides by channels, so the Audio written must have a nonzero channel count.
  const auto frames = static_cast<sf_count_t>(audio.frames());
  const sf_count_t written = sf_writef_float(file, audio.samples.data(), frames);
  sf_close(file);
  if (written != frames) throw std::runtime_error("cannot write all of " + path);
}

}  // namespace quarvine::testing
