/*
 * Tests reading and writing audio files: float round trips, refusal of bad input files with
 * messages that start with the path, output that appears under its name only on commit, clipping
 * and counting in integer formats, RF64 for WAV data past the header's limit, block reads from a
 * FileSource at any start, identical bytes for identical samples, and refusal of unwritable names.
 * Each test writes into its own TempDir through writeWav or AudioFileWriter and reads back with
 * readAudioFile or raw bytes.
 */
#include "audio_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "test_support.h"
#include "user_error.h"

namespace vstrender {
namespace {

using testing::TempDir;

AudioBuffer ramp(int channels, int frames) {
  AudioBuffer audio;
  audio.sampleRate = 48000;
  audio.channels.assign(static_cast<size_t>(channels),
                        std::vector<float>(static_cast<size_t>(frames)));
  for (int c = 0; c < channels; ++c) {
    std::vector<float>& samples = audio.channels[static_cast<size_t>(c)];
    for (int i = 0; i < frames; ++i) {
      samples[static_cast<size_t>(i)] = static_cast<float>((c + 1) * (i - frames / 2)) / 1000.0f;
    }
  }
  return audio;
}

// Passes only when readAudioFile throws a UserError whose text starts with the path and a colon
// and contains `message`; any other exception leaves the test as a failure.
void expectReadFails(const std::string& path, const std::string& message) {
  try {
    readAudioFile(path);
    ADD_FAILURE() << path << " accepted";
  } catch (const UserError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
  }
}

TEST(AudioFileTest, FloatsSurviveWritingAndReadingBeyondFullScale) {
  TempDir dir;
  for (int channels : {1, 2}) {
    const AudioBuffer written = ramp(channels, 3000);  // reaches 3.0, far above full scale
    testing::writeWav(dir.path("ramp.wav"), written);
    const AudioBuffer read = readAudioFile(dir.path("ramp.wav"));
    EXPECT_EQ(read.sampleRate, 48000);
    // Exact equality: float samples beyond 1 come back unchanged, and the rate is kept.
    EXPECT_EQ(read.channels, written.channels);
  }
}

TEST(AudioFileTest, RefusesMissingCorruptTruncatedAndWideFiles) {
  TempDir dir;
  testing::writeWav(dir.path("good.wav"), ramp(1, 1000));
  std::vector<uint8_t> bytes = testing::readBytes(dir.path("good.wav"));
  // 1000 bytes short keeps the header but cuts the data; 30 bytes keeps only part of a header.
  testing::writeBytes(dir.path("truncated.wav"), {bytes.begin(), bytes.end() - 1000});
  testing::writeBytes(dir.path("header.wav"), {bytes.begin(), bytes.begin() + 30});
  testing::writeBytes(dir.path("text.wav"), {'h', 'e', 'l', 'l', 'o', '\n'});
  // Three channels are written without complaint; only reading refuses them, naming the count.
  testing::writeWav(dir.path("wide.wav"), ramp(3, 10));

  expectReadFails(dir.path("missing.wav"), "no such audio file");
  // The TempDir's root is a folder, not a file.
  expectReadFails(dir.root(), "not a regular file");
  expectReadFails(dir.path("truncated.wav"), "truncated");
  expectReadFails(dir.path("header.wav"), "cannot read audio");
  expectReadFails(dir.path("text.wav"), "cannot read audio");
  expectReadFails(dir.path("wide.wav"), "3 channels");
}

TEST(AudioFileTest, OnlyACommittedFileAppearsUnderItsName) {
  TempDir dir;
  const AudioBuffer audio = ramp(2, 100);
  const float* channels[] = {audio.channels[0].data(), audio.channels[1].data()};
  {
    AudioFileWriter writer(dir.path("abandoned.wav"), 2, 44100);
    writer.write(channels, 100);
    // Before commit the data sits in one temporary file under a different name.
    EXPECT_EQ(dir.entries().size(), 1u);  // the temporary file, under another name
    EXPECT_FALSE(testing::fileExists(dir.path("abandoned.wav")));
  }
  // Destroying a writer without commit removes its temporary file.
  EXPECT_TRUE(dir.entries().empty());

  // The format is chosen from the extension; the commit rule holds for FLAC too.
  AudioFileWriter writer(dir.path("done.flac"), 2, 44100);
  writer.write(channels, 100);
  writer.commit();
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"done.flac"});
  EXPECT_EQ(readAudioFile(dir.path("done.flac")).frameCount(), 100);
}

// Integer samples end at full scale: what passes it is clipped and counted,
// and so is a value that is not a number (written as silence). Float files
// keep every value.
TEST(AudioFileTest, IntegerFormatsClipAndCountWhatPassesFullScaleFloatFormatsKeepIt) {
  struct Case {
    const char* name;
    SampleBits bits;
    bool clips;
  };
  const Case cases[] = {
      {"out.wav", SampleBits::k16, true},        {"out.wav", SampleBits::k24, true},
      {"out.wav", SampleBits::k32, true},        {"out.aiff", SampleBits::k16, true},
      {"out.flac", SampleBits::kDefault, true},  {"out.flac", SampleBits::k16, true},
      {"out.wav", SampleBits::kDefault, false},  {"out.wav", SampleBits::kFloat, false},
      {"out.aiff", SampleBits::kDefault, false}, {"out.w64", SampleBits::kDefault, false},
      {"out.caf", SampleBits::kFloat, false},
  };
  // Of these, 1.5, -2.0 and the NaN are counted as clipped, 3 in all; exactly 1.0 and -1.0 are
  // not.
  const std::vector<float> samples = {0.5f, 1.5f, -2.0f, std::nanf(""), 1.0f, -1.0f, 0.25f};
  const float* channels[] = {samples.data()};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " bits " + std::to_string(static_cast<int>(c.bits)));
    TempDir dir;
    OutputSettings settings;
    settings.bits = c.bits;
    AudioFileWriter writer(dir.path(c.name), 1, 44100, settings);
    writer.write(channels, static_cast<int>(samples.size()));
    writer.commit();
    const std::vector<float> read = readAudioFile(dir.path(c.name)).channels[0];
    ASSERT_EQ(read.size(), samples.size());
    if (c.clips) {
      EXPECT_EQ(writer.clippedSamples(), 3);
      // Positive full scale reads back only within 1e-4, since the largest integer sample lies one
      // step below 1.0, while -1.0 is exact.
      EXPECT_NEAR(read[1], 1.0f, 1e-4f);
      EXPECT_EQ(read[2], -1.0f);
      EXPECT_EQ(read[3], 0.0f);
      EXPECT_NEAR(read[4], 1.0f, 1e-4f);
      // 0.25 is exact in every integer width used here.
      EXPECT_EQ(read[6], 0.25f);
    } else {
      EXPECT_EQ(writer.clippedSamples(), 0);
      EXPECT_EQ(read[1], 1.5f);
      EXPECT_EQ(read[2], -2.0f);
      EXPECT_TRUE(std::isnan(read[3]));
    }
  }
}

// A WAV file whose samples would pass the 32-bit sizes of its header is
// written as RF64; the limit is lowered here so that a small file shows it.
TEST(AudioFileTest, AWavPastTheLimitOfItsHeaderIsWrittenAsRf64) {
  const std::vector<float> samples(100, 0.5f);
  const float* channels[] = {samples.data(), samples.data()};
  struct Case {
    SampleBits bits;
    int64_t expectedFrames;
    const char* header;
  };
  // 100 stereo frames of float are 800 bytes, of 16-bit integers 400.
  const Case cases[] = {{SampleBits::kDefault, 100, "RF64"},
                        {SampleBits::kDefault, 50, "RIFF"},
                        {SampleBits::k16, 100, "RIFF"},
                        {SampleBits::k16, 200, "RF64"}};
  // With wavDataLimit 500: 100 expected float frames are 800 bytes, past it, giving RF64; 50
  // expected are 400, giving RIFF though 100 are written, so the header follows expectedFrames. At
  // 16 bits, 100 frames are 400 (RIFF) and 200 are 800 (RF64).
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.header) + " for " + std::to_string(c.expectedFrames) + " frames");
    TempDir dir;
    OutputSettings settings;
    settings.bits = c.bits;
    settings.expectedFrames = c.expectedFrames;
    settings.wavDataLimit = 500;
    AudioFileWriter writer(dir.path("out.wav"), 2, 44100, settings);
    writer.write(channels, 100);
    writer.commit();
    const std::vector<uint8_t> bytes = testing::readBytes(dir.path("out.wav"));
    // The first four bytes name the container.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), c.header);
    const AudioBuffer read = readAudioFile(dir.path("out.wav"));
    // Either header reads back all 100 frames written.
    EXPECT_EQ(read.frameCount(), 100);
  }
}

// Reading block by block gives the file's samples wherever a block starts.
TEST(AudioFileTest, AFileIsReadBlockByBlockInOrderOrNot) {
  TempDir dir;
  const AudioBuffer written = ramp(2, 1000);
  testing::writeWav(dir.path("ramp.wav"), written);
  const FileSource source(dir.path("ramp.wav"));
  ASSERT_EQ(source.frameCount(), 1000);
  // Starts out of order; 997 leaves only 3 frames, so that block is short.
  for (const int64_t start : {0, 300, 100, 997}) {
    SCOPED_TRACE(start);
    const int frames = static_cast<int>(std::min<int64_t>(64, 1000 - start));
    std::vector<float> block(static_cast<size_t>(frames));
    for (int c = 0; c < 2; ++c) {
      // Reads channel c from `start` into `block`, independently of any earlier read.
      source.read(c, start, frames, block.data());
      const std::vector<float>& channel = written.channels[static_cast<size_t>(c)];
      EXPECT_EQ(block,
                std::vector<float>(channel.begin() + start, channel.begin() + start + frames));
    }
  }
}

// A float file carries no PEAK chunk, whose time of writing would make two
// files of the same render differ.
TEST(AudioFileTest, TheSameSamplesMakeTheSameFile) {
  TempDir dir;
  const AudioBuffer audio = ramp(2, 100);
  const float* channels[] = {audio.channels[0].data(), audio.channels[1].data()};
  for (const char* name : {"out.wav", "out.aiff", "out.caf"}) {
    SCOPED_TRACE(name);
    AudioFileWriter writer(dir.path(name), 2, 44100);
    writer.write(channels, 100);
    writer.commit();
    const std::vector<uint8_t> bytes = testing::readBytes(dir.path(name));
    // Looks for the four bytes PEAK; std::end minus one leaves out the literal's terminating zero.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("PEAK"), std::end("PEAK") - 1),
              bytes.end());
  }
}

TEST(AudioFileTest, RefusesOutputNamesItCannotWrite) {
  TempDir dir;
  // An unknown extension and a missing folder both throw from the constructor, and neither leaves
  // any entry in the folder.
  EXPECT_THROW(AudioFileWriter(dir.path("out.xyz"), 1, 44100), UserError);
  EXPECT_THROW(AudioFileWriter(dir.path("missing/out.wav"), 1, 44100), UserError);
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace vstrender
