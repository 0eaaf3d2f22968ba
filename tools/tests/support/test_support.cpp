/*
 * Implements the shared test helpers: launching vstrender with its binary put in front of the
 * arguments, finding files in the tests' data folder, capturing rendered audio in memory, and
 * writing or reading whole files as WAV audio or raw bytes. MemorySink appends each block it is
 * handed to its per-channel vectors, so after a render each vector holds every frame in order.
 */
#include "test_support.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "audio_file.h"

namespace vstrender::testing {

ProcessResult vstrender(std::vector<std::string> arguments,
                        const std::vector<std::string>& extraEnvironment) {
  // The binary path becomes argument zero, so callers pass only vstrender's own options.
  arguments.insert(arguments.begin(), VSTRENDER_BINARY);
  return runProcess(arguments, extraEnvironment);
}

std::string dataFile(const std::string& name) {
  return std::string(VSTRENDER_TEST_DATA) + "/" + name;
}

// Copies only as many channels as the sink was built with; `channels` must hold at least that many
// pointers, each with `frames` samples.
void MemorySink::write(const float* const* channels, int frames) {
  for (size_t c = 0; c < captured.size(); ++c) {
    captured[c].insert(captured[c].end(), channels[c], channels[c] + frames);
  }
}

void writeWav(const std::string& path, const AudioBuffer& audio) {
  AudioFileWriter writer(path, audio.channelCount(), audio.sampleRate);
  std::vector<const float*> pointers;
  for (const auto& channel : audio.channels) pointers.push_back(channel.data());
  // The writer takes one pointer per channel and every frame at once; commit is what gives the
  // file its name.
  writer.write(pointers.data(), static_cast<int>(audio.frameCount()));
  writer.commit();
}

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file throws instead of returning an empty vector.
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vstrender::testing
