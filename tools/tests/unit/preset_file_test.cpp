// Program and bank files as bytes: files laid out by hand here, read and
// written by the preset format code.
#include "preset_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <stdexcept>

namespace vstrender {
namespace {

// The plug-in id that every hand-built file below carries, so a read-back id can be checked
// against it.
constexpr int32_t kId = 0x51756172;  // 'Quar'

// Big-endian fields appended in order.
class Bytes {
 public:
  // Appends the four bytes most significant first: 0x01020304 becomes 01 02 03 04, the byte order
  // every reader in these tests expects.
  Bytes& word(uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
      data.push_back(static_cast<uint8_t>(value >> shift));
    return *this;
  }
  // Negative ids and versions go out as their two's-complement bits, so -1 becomes FF FF FF FF.
  Bytes& integer(int32_t value) { return word(static_cast<uint32_t>(value)); }
  Bytes& chars(const char* four) {
    data.insert(data.end(), four, four + 4);
    return *this;
  }
  // Copies the float's bits through memcpy rather than converting, so NaN payloads, -0 and
  // denormals reach the file unchanged.
  Bytes& real(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return word(bits);
  }
  // Pads with zeros or cuts to exactly kPresetNameBytes; a name of that full length gets no
  // terminating zero, which the name test below relies on.
  Bytes& name(const std::string& text) {
    std::string field = text;
    field.resize(kPresetNameBytes, '\0');
    data.insert(data.end(), field.begin(), field.end());
    return *this;
  }
  Bytes& raw(const std::vector<uint8_t>& bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Bytes& zeros(size_t count) {
    data.insert(data.end(), count, 0);
    return *this;
  }

  std::vector<uint8_t> data;
};

// 'CcnK', the count of the bytes that follow, then those bytes.
std::vector<uint8_t> record(const Bytes& body) {
  // The size word counts only the body, not the eight header bytes, so a program record's format
  // magic sits at byte 8.
  return Bytes().chars("CcnK").word(static_cast<uint32_t>(body.data.size())).raw(body.data).data;
}

// Writes the format magic, version 1, the id, plugin version 7, the count and the name, so a
// program's body starts at 28 + 28 = 56 bytes into its record.
Bytes programHeader(const char* magic, int32_t count, const std::string& name, int32_t id = kId) {
  return Bytes().chars(magic).word(1).integer(id).word(7).integer(count).name(name);
}

std::vector<uint8_t> valuesProgram(const std::string& name, const std::vector<float>& values,
                                   int32_t id = kId) {
  // For this form the count is the number of floats that follow.
  Bytes body = programHeader("FxCk", static_cast<int32_t>(values.size()), name, id);
  for (float value : values) body.real(value);
  return record(body);
}

// The six header words end at byte 32 of the record; the 124 reserved zeros bring the first
// program to byte 156, kFirstProgramAt.
Bytes bankHeader(const char* magic, int32_t count, int32_t current, int32_t version = 2) {
  return Bytes()
      .chars(magic)
      .integer(version)
      .word(kId)
      .word(7)
      .integer(count)
      .integer(current)
      .zeros(124);
}

std::vector<uint8_t> twoProgramBank() {
  // Current program 1, and each program is a whole nested CcnK record of its own.
  return record(bankHeader("FxBk", 2, 1)
                    .raw(valuesProgram("Low", {0.25f, 0.5f}))
                    .raw(valuesProgram("High", {0.75f, 1.0f})));
}

// The count 3 is the chunk count, not a parameter count; after the name comes the chunk's size
// word, then its bytes.
std::vector<uint8_t> programChunk(const std::vector<uint8_t>& chunk) {
  return record(
      programHeader("FPCh", 3, "Chunky").word(static_cast<uint32_t>(chunk.size())).raw(chunk));
}

// The same bits, so that NaN and -0 compare as themselves.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ASSERT_EQ on the sizes returns from this helper only, so the test goes on; the loop never
// indexes past a shorter vector.
void expectSamePrograms(const PresetProgram& actual, const PresetProgram& expected) {
  EXPECT_EQ(actual.name, expected.name);
  ASSERT_EQ(actual.parameters.size(), expected.parameters.size());
  for (size_t i = 0; i < expected.parameters.size(); ++i)
    EXPECT_TRUE(sameBits(actual.parameters[i], expected.parameters[i])) << "value " << i;
}

TEST(PresetFileTest, ReadsEachFormLaidOutByHand) {
  // Each form is read from bytes built above rather than from the writer, so a reader and a writer
  // sharing one mistake would not pass.
  const PresetFile values = parsePresetFile(valuesProgram("Warm Room", {0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(values.form, PresetForm::kProgramValues);
  EXPECT_EQ(values.uniqueId, kId);
  EXPECT_EQ(values.pluginVersion, 7);
  expectSamePrograms(values.program, {"Warm Room", {0.0f, 0.5f, 1.0f}});

  const PresetFile chunk = parsePresetFile(programChunk({1, 2, 3, 0, 255}));
  EXPECT_EQ(chunk.form, PresetForm::kProgramChunk);
  EXPECT_EQ(chunk.program.name, "Chunky");
  EXPECT_EQ(chunk.chunkCount, 3);
  EXPECT_EQ(chunk.chunk, (std::vector<uint8_t>{1, 2, 3, 0, 255}));

  const PresetFile bank = parsePresetFile(twoProgramBank());
  EXPECT_EQ(bank.form, PresetForm::kBankPrograms);
  EXPECT_EQ(bank.uniqueId, kId);
  EXPECT_EQ(bank.currentProgram, 1);
  ASSERT_EQ(bank.programs.size(), 2u);
  expectSamePrograms(bank.programs[0], {"Low", {0.25f, 0.5f}});
  expectSamePrograms(bank.programs[1], {"High", {0.75f, 1.0f}});

  // The bank header's count field is read back as chunkCount, and after it come the chunk size
  // word 2 and the two chunk bytes.
  const PresetFile bankChunk =
      parsePresetFile(record(bankHeader("FBCh", 16, 5).word(2).raw({9, 8})));
  EXPECT_EQ(bankChunk.form, PresetForm::kBankChunk);
  EXPECT_EQ(bankChunk.chunkCount, 16);
  EXPECT_EQ(bankChunk.currentProgram, 5);
  EXPECT_EQ(bankChunk.chunk, (std::vector<uint8_t>{9, 8}));
}

TEST(PresetFileTest, ANameFillingItsFieldAndAFirstVersionBankReadAsTheyShould) {
  const std::string full(kPresetNameBytes, 'n');
  // A name filling all kPresetNameBytes with no terminating zero still reads back whole.
  EXPECT_EQ(parsePresetFile(valuesProgram(full, {})).program.name, full);
  // The first bank version keeps the current program's bytes reserved.
  const PresetFile old = parsePresetFile(record(bankHeader("FBCh", 1, 9, 1).word(1).raw({0})));
  EXPECT_EQ(old.currentProgram, 0);
}

TEST(PresetFileTest, WritesTheLayoutThatReadersExpect) {
  // The form is left at its default, which must write a program of values, since the bytes are
  // compared against valuesProgram.
  PresetFile values;
  values.uniqueId = kId;
  values.pluginVersion = 7;
  values.program = {"Warm Room", {0.0f, 0.5f, 1.0f}};
  // Byte-for-byte equality with the hand layouts pins every field, padding byte and size word.
  EXPECT_EQ(serializePresetFile(values), valuesProgram("Warm Room", {0.0f, 0.5f, 1.0f}));

  PresetFile bank;
  bank.form = PresetForm::kBankPrograms;
  bank.uniqueId = kId;
  bank.pluginVersion = 7;
  bank.currentProgram = 1;
  bank.programs = {{"Low", {0.25f, 0.5f}}, {"High", {0.75f, 1.0f}}};
  EXPECT_EQ(serializePresetFile(bank), twoProgramBank());

  PresetFile chunk;
  chunk.form = PresetForm::kProgramChunk;
  chunk.uniqueId = kId;
  chunk.pluginVersion = 7;
  chunk.program.name = "Chunky";
  chunk.chunkCount = 3;
  chunk.chunk = {1, 2, 3, 0, 255};
  EXPECT_EQ(serializePresetFile(chunk), programChunk({1, 2, 3, 0, 255}));
}

TEST(PresetFileTest, EveryFormComesBackAsItWasWritten) {
  // Negative zero, the smallest denormal, a quiet NaN, negative infinity and a large value, all to
  // come back bit for bit through sameBits.
  const std::vector<float> awkward = {-0.0f, std::numeric_limits<float>::denorm_min(),
                                      std::numeric_limits<float>::quiet_NaN(), -INFINITY, 1e30f};
  // 70000 bytes is more than a 16-bit size can hold, and the i * 31 pattern changes from byte to
  // byte, so a dropped or shifted byte shows.
  std::vector<uint8_t> bigChunk(70000);
  for (size_t i = 0; i < bigChunk.size(); ++i) bigChunk[i] = static_cast<uint8_t>(i * 31);

  std::vector<PresetFile> presets(6);
  presets[0].program = {"Awkward values", awkward};
  // An empty name with no values, and below an empty chunk in presets[3].
  presets[1].program = {"", {}};
  presets[2].form = PresetForm::kProgramChunk;
  presets[2].program.name = "Big";
  presets[2].chunk = bigChunk;
  presets[2].chunkCount = 12;
  presets[3].form = PresetForm::kProgramChunk;
  presets[4].form = PresetForm::kBankPrograms;
  presets[4].programs = {{"A", awkward}, {"B", {}}, {"C", {1.0f}}};
  presets[4].currentProgram = 2;
  presets[5].form = PresetForm::kBankChunk;
  presets[5].chunk = bigChunk;
  presets[5].chunkCount = 128;
  presets[5].currentProgram = 127;
  for (size_t i = 0; i < presets.size(); ++i) {
    SCOPED_TRACE("preset " + std::to_string(i));
    PresetFile& written = presets[i];
    // The high bit makes each id negative as an int32, and the plugin version is negative too, so
    // signed fields are checked end to end.
    written.uniqueId = static_cast<int32_t>(0x80000001u + i);
    written.pluginVersion = -3;
    // Every field is compared whatever the form, so fields that a form does not use must also come
    // back at their written values.
    const PresetFile read = parsePresetFile(serializePresetFile(written));
    EXPECT_EQ(read.form, written.form);
    EXPECT_EQ(read.uniqueId, written.uniqueId);
    EXPECT_EQ(read.pluginVersion, written.pluginVersion);
    expectSamePrograms(read.program, written.program);
    EXPECT_EQ(read.chunk, written.chunk);
    EXPECT_EQ(read.chunkCount, written.chunkCount);
    EXPECT_EQ(read.currentProgram, written.currentProgram);
    ASSERT_EQ(read.programs.size(), written.programs.size());
    for (size_t p = 0; p < written.programs.size(); ++p)
      expectSamePrograms(read.programs[p], written.programs[p]);
  }
}

TEST(PresetFileTest, ALongNameIsCutToLeaveRoomForItsZero) {
  PresetFile preset;
  // 40 characters, longer than the name field.
  preset.program.name = std::string(40, 'x');
  const std::vector<uint8_t> bytes = serializePresetFile(preset);
  // The name field starts at byte 28. Its last byte, 28 + 27, is kept as zero, so at most
  // kPresetNameBytes - 1 characters are written.
  EXPECT_EQ(bytes[28 + 26], 'x');
  EXPECT_EQ(bytes[28 + 27], 0);
  EXPECT_EQ(parsePresetFile(bytes).program.name, std::string(kPresetNameBytes - 1, 'x'));
}

// Overwrites the four bytes at offset in the same big-endian order as Bytes::word, working on a
// copy of the file.
std::vector<uint8_t> withWord(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
  }
  return bytes;
}

std::vector<uint8_t> withTail(std::vector<uint8_t> bytes, const std::vector<uint8_t>& tail) {
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

// Offsets in a program record: the format magic, the version, the count,
// the name, the first value or the chunk size.
constexpr size_t kMagicAt = 8;
constexpr size_t kVersionAt = 12;
constexpr size_t kCountAt = 24;
// 28, where the name starts, plus the 28 bytes of the name field.
constexpr size_t kBodyAt = 56;
// The first program of a bank, and where its record ends.
constexpr size_t kFirstProgramAt = 156;

TEST(PresetFileTest, MalformedFilesAreRefusedWithTheirFault) {
  const std::vector<uint8_t> program = valuesProgram("P", {0.5f, 0.25f});
  const std::vector<uint8_t> bank = twoProgramBank();
  // The second program record begins right after the first, whose length is rebuilt here from the
  // same inputs.
  const size_t secondProgramAt = kFirstProgramAt + valuesProgram("Low", {0.25f, 0.5f}).size();
  struct Case {
    const char* fault;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // Each message is matched as a substring of the error text, so some cases give only its opening
  // words.
  const std::vector<Case> cases = {
      {"empty", {}, "truncated: the record header at byte 0x0 needs 4 bytes, 0 remain"},
      {"only the magic", Bytes().chars("CcnK").data, "truncated: the record size"},
      {"another kind of file", withWord(program, 0, 0x52494646), "starts with 'RIFF', not 'CcnK'"},
      {"cut short", std::vector<uint8_t>(program.begin(), program.end() - 1),
       "truncated: the record at byte 0x0 declares 56 bytes after its header, 55 remain"},
      {"bytes after the record", withTail(program, {0}),
       "sizes disagree: the record declares 56 bytes after its header, but 57 follow"},
      {"unknown format", withWord(program, kMagicAt, 0x46784b4b), "unknown preset format 'FxKK'"},
      {"unprintable format", withWord(program, kMagicAt, 0x01020304),
       "unknown preset format 0x01020304"},
      {"unknown version", withWord(program, kVersionAt, 3), "format version 3 at byte 0xc"},
      {"negative count", withWord(program, kCountAt, 0xFFFFFFFF),
       "the parameter count at byte 0x18 is negative (-1)"},
      {"more values declared than held", withWord(program, kCountAt, 3),
       "truncated: 3 parameter values at byte 0x38 take 12 bytes, but 8 remain"},
      {"fewer values declared than held", withWord(program, kCountAt, 1),
       "sizes disagree: 1 parameter values at byte 0x38 take 4 bytes, but 8 remain"},
      {"a count that would overflow", withWord(program, kCountAt, 0x7FFFFFFF),
       "truncated: 2147483647 parameter values"},
      {"header without its name", record(Bytes().chars("FxCk").word(1).word(kId).word(1).word(0)),
       "truncated: the program name at byte 0x1c needs 28 bytes, 0 remain"},
      {"longer chunk declared than held", withWord(programChunk({1, 2}), kBodyAt, 3),
       "truncated: the chunk's 3 bytes"},
      {"shorter chunk declared than held", withWord(programChunk({1, 2}), kBodyAt, 1),
       "sizes disagree: the chunk's 1 bytes"},
      {"chunk without its size", record(programHeader("FPCh", 0, "")), "truncated: the chunk size"},
      {"bank without its reserved bytes",
       record(Bytes().chars("FxBk").word(2).word(kId).word(1).word(0).word(0).zeros(100)),
       "truncated: the reserved bytes"},
      {"negative program count", withWord(bank, kCountAt, 0x80000000),
       "the program count at byte 0x18 is negative"},
      {"more programs declared than held", withWord(bank, kCountAt, 3),
       "program 2 of the bank: truncated: the record header"},
      {"bytes after the programs",
       record(Bytes().raw(std::vector<uint8_t>(bank.begin() + 8, bank.end())).zeros(4)),
       "sizes disagree: 4 bytes follow the bank's 2 programs"},
      {"a program of another plug-in",
       record(bankHeader("FxBk", 1, 0).raw(valuesProgram("P", {}, kId + 1))),
       "program 0 of the bank: has unique id 'Quas', the bank has 'Quar'"},
      {"a chunk among the programs", record(bankHeader("FxBk", 1, 0).raw(programChunk({}))),
       "program 0 of the bank: is 'FPCh', not a program of values ('FxCk')"},
      {"a program that is no record", withWord(bank, secondProgramAt, 0x636e6b43),
       "program 1 of the bank: not a VST preset: the record at byte 0xdc starts with 'cnkC'"},
      {"a program that runs past the bank", withWord(bank, secondProgramAt + 4, 1000),
       "program 1 of the bank: truncated: the record at byte 0xdc declares 1000 bytes"},
      {"a program whose values disagree", withWord(bank, kFirstProgramAt + kCountAt, 1),
       "program 0 of the bank: sizes disagree: 1 parameter values"},
  };
  // A case fails if the file is accepted; an exception that is not a runtime_error escapes the
  // loop and fails the whole test.
  for (const Case& c : cases) {
    try {
      parsePresetFile(c.bytes);
      ADD_FAILURE() << c.fault << ": accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.fault << ": " << e.what();
    }
  }
}

// Whatever a damaged file holds, reading it ends in a description of the
// fault or a result, and never reads outside the bytes.
TEST(PresetFileTest, EveryCutAndEveryDamagedByteEndsInAResultOrAnError) {
  // Each cut from empty up to one byte short of the whole file must be refused.
  for (const std::vector<uint8_t>& file :
       {twoProgramBank(), programChunk({1, 2, 3}), valuesProgram("P", {0.5f})}) {
    for (size_t size = 0; size < file.size(); ++size) {
      // The record size is made to agree, so that the reader goes past the header.
      std::vector<uint8_t> cut(file.data(), file.data() + size);
      // With the size word made to agree, the header check passes and the reader runs into the
      // body's own truncation; cuts under eight bytes fail on the header itself.
      if (size >= 8) cut = withWord(cut, 4, static_cast<uint32_t>(size - 8));
      EXPECT_THROW(parsePresetFile(cut), std::runtime_error) << "cut to " << size;
    }
    for (size_t at = 0; at < file.size(); ++at) {
      // Flipping the lowest bit, the highest bit, or all eight bits of each byte in turn. A parse
      // may succeed or throw runtime_error; anything else fails the test.
      for (const uint8_t flip : std::initializer_list<uint8_t>{0x01, 0x80, 0xFF}) {
        std::vector<uint8_t> damaged = file;
        damaged[at] ^= flip;
        try {
          parsePresetFile(damaged);
        } catch (const std::runtime_error&) {
        }
      }
    }
  }
}

}  // namespace
}  // namespace vstrender
