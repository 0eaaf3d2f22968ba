/*
 * Splits a two-channel render into segments of kGoldenSegmentFrames frames and hashes each with
 * OutputHash, feeding the two outputs frame by frame. diagnose compares those hashes with the
 * blessed list to find the first segment that differs. It reports the peak and RMS of that segment
 * and its neighbours, then writes the render as a float WAV. writeSegments prints the hashes as an
 * initialiser list, one hexadecimal literal per line. Every function indexes second by first's
 * positions, so second must be at least as long as first.
 */
#include "golden_diagnosis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "output_hash.h"

namespace {

// Peak and RMS of one channel over [begin, end), in dBFS.
std::string levels(const std::vector<float>& channel, std::size_t begin, std::size_t end) {
  // A silent stretch leaves peak and RMS at 0, so the logarithm gives minus infinity and the text
  // reads -inf dBFS.
  double peak = 0.0;
  double squares = 0.0;
  for (std::size_t i = begin; i < end; ++i) {
    const double sample = static_cast<double>(channel[i]);
    peak = std::max(peak, std::fabs(sample));
    squares += sample * sample;
  }
  // Guards the division for an empty range; that range then reports -inf for both levels.
  const double rms = end > begin ? std::sqrt(squares / static_cast<double>(end - begin)) : 0.0;
  char text[96];
  std::snprintf(text, sizeof text, "peak %.2f dBFS, RMS %.2f dBFS", 20.0 * std::log10(peak),
                20.0 * std::log10(rms));
  return text;
}

// Writes least significant byte first, as RIFF requires, whatever the host's byte order.
void put32(std::ofstream& out, uint32_t value) {
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
      static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  out.write(reinterpret_cast<const char*>(bytes), 4);
}

void put16(std::ofstream& out, uint16_t value) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(value),
                                  static_cast<unsigned char>(value >> 8)};
  out.write(reinterpret_cast<const char*>(bytes), 2);
}

// Two channels of 32-bit floats.
bool writeWav(const std::string& path, const std::vector<float>& first,
              const std::vector<float>& second, int sampleRate) {
  std::ofstream out(path, std::ios::binary);
  // Two channels of four bytes per frame: 44100 frames give 352800 bytes.
  const auto dataBytes = static_cast<uint32_t>(first.size() * 2 * sizeof(float));
  out.write("RIFF", 4);
  // The RIFF size counts all bytes after this field: "WAVE" (4), the fmt chunk header and body (8
  // + 16) and the data header (8) make 36, plus the samples.
  put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 3);  // IEEE float
  put16(out, 2);
  put32(out, static_cast<uint32_t>(sampleRate));
  // Byte rate is rate times 2 channels times 4 bytes; block align is 8 bytes per frame, of 32-bit
  // samples.
  put32(out, static_cast<uint32_t>(sampleRate) * 8);
  put16(out, 8);
  put16(out, 32);
  out.write("data", 4);
  put32(out, dataBytes);
  for (std::size_t i = 0; i < first.size(); ++i) {
    out.write(reinterpret_cast<const char*>(&first[i]), sizeof(float));
    out.write(reinterpret_cast<const char*>(&second[i]), sizeof(float));
  }
  // False if the file could not be opened or any write failed.
  return static_cast<bool>(out);
}

}  // namespace

std::vector<uint64_t> segmentHashes(const std::vector<float>& first,
                                    const std::vector<float>& second) {
  std::vector<uint64_t> hashes;
  // The last segment may be shorter. For 10000 frames the segments are 0-4095, 4096-8191 and
  // 8192-9999, giving three hashes.
  for (std::size_t begin = 0; begin < first.size(); begin += kGoldenSegmentFrames) {
    OutputHash hash;
    const std::size_t end = std::min(first.size(), begin + kGoldenSegmentFrames);
    for (std::size_t i = begin; i < end; ++i) {
      hash.add(first[i]);
      hash.add(second[i]);
    }
    hashes.push_back(hash.value);
  }
  return hashes;
}

std::string diagnose(const std::vector<float>& first, const std::vector<float>& second,
                     const std::vector<uint64_t>& blessed, int sampleRate,
                     const std::string& wavPath) {
  const std::vector<uint64_t> played = segmentHashes(first, second);
  std::ostringstream report;
  std::size_t differing = 0;
  // Counts the leading segments that match, stopping at the end of the shorter list.
  while (differing < played.size() && differing < blessed.size() &&
         played[differing] == blessed[differing]) {
    ++differing;
  }
  if (played.size() != blessed.size()) {
    report << "the render has " << played.size() << " segments of " << kGoldenSegmentFrames
           << " frames, the blessed one " << blessed.size() << "; ";
  }
  // All played segments matched, though blessed may still be longer. With 5 played and 6 blessed,
  // the report reads "the render has 5 segments of 4096 frames, the blessed one 6; no segment
  // differs".
  if (differing == played.size()) {
    report << "no segment differs";
  } else {
    // With differing at 2, the report names frames 8192 to 12287, which at 44100 Hz start at about
    // 0.186 s.
    const std::size_t begin = differing * kGoldenSegmentFrames;
    report << "it first differs in frames " << begin << " to "
           << std::min(first.size(), begin + kGoldenSegmentFrames) - 1 << " ("
           << static_cast<double>(begin) / sampleRate << " s); levels played there and around:";
    // Lists the segment before the first difference if there is one, the differing segment, and
    // the one after if it exists. At differing 0, only segments 0 and 1 are listed.
    for (std::size_t segment = differing > 0 ? differing - 1 : 0;
         segment <= differing + 1 && segment < played.size(); ++segment) {
      const std::size_t from = segment * kGoldenSegmentFrames;
      const std::size_t to = std::min(first.size(), from + kGoldenSegmentFrames);
      report << "\n  frames " << from << "-" << to - 1
             << (segment == differing ? " (first to differ)" : "") << ": out 1 "
             << levels(first, from, to) << "; out 2 " << levels(second, from, to);
    }
  }
  // The WAV is written even when no segment differs, and the report says whether writing worked.
  report << "\n"
         << (writeWav(wavPath, first, second, sampleRate) ? "written to " : "could not write ")
         << wavPath;
  return report.str();
}

// Each hash is written as a 0x%016llxull literal with a trailing comma, so the file can sit
// between the braces of the test's array.
bool writeSegments(const std::vector<uint64_t>& segments, const std::string& path) {
  std::ofstream out(path);
  out << "// Written by GoldenRender with QUARVINE_BLESS_GOLDEN set; see golden_render_test.cpp.\n";
  for (const uint64_t hash : segments) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llxull,\n", static_cast<unsigned long long>(hash));
    out << text;
  }
  return static_cast<bool>(out);
}
