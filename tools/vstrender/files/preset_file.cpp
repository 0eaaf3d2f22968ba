/*
 * Reads and writes VST preset records: a program of parameter values, a program chunk, a bank of
 * value programs and a bank chunk, all as big-endian 'CcnK' records. parsePresetFile checks that
 * the file is exactly one record. It picks the form from its magic and hands the record's bounded
 * FieldReader to readProgram or readBank, and a bank reads each program as a nested record. Every
 * read checks the bytes left in its range and names the field and its file offset when they run
 * short. serializePresetFile builds the same layout with FieldWriter, whose beginRecord leaves a
 * size placeholder that endRecord fills in once the contents are known.
 */
#include "preset_file.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "text.h"

namespace vstrender {
namespace {

// Packs four characters with the first in the high byte, which matches the value word() reads from
// those bytes in file order.
constexpr uint32_t fourChars(const char (&text)[5]) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(text[3]));
}

constexpr uint32_t kRecordMagic = fourChars("CcnK");
constexpr uint32_t kProgramValuesMagic = fourChars("FxCk");
constexpr uint32_t kProgramChunkMagic = fourChars("FPCh");
constexpr uint32_t kBankProgramsMagic = fourChars("FxBk");
constexpr uint32_t kBankChunkMagic = fourChars("FBCh");
constexpr int32_t kProgramVersion = 1;
// Writing always uses this version, so the current program is kept when the file is read back.
constexpr int32_t kBankVersion = 2;  // the first version with the current program
constexpr size_t kBankReservedBytes = 124;

// Reads big-endian fields from a range of the file, naming the field and
// its offset in the whole file when the range ends first.
class FieldReader {
 public:
  // Positions index the whole vector, so offset() and the error messages give file offsets even in
  // a nested reader. The reader keeps a reference, so `file` must outlive it.
  FieldReader(const std::vector<uint8_t>& file, size_t begin, size_t rangeEnd)
      : bytes(file), pos(begin), end(rangeEnd) {}

  size_t remaining() const { return end - pos; }
  size_t offset() const { return pos; }

  void need(size_t count, const std::string& what) const {
    if (count > remaining()) {
      throw std::runtime_error("truncated: " + what + " at byte " + offsetText(pos) + " needs " +
                               std::to_string(count) + " bytes, " + std::to_string(remaining()) +
                               " remain");
    }
  }

  uint32_t word(const std::string& what) {
    need(4, what);
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | bytes[pos++];
    return value;
  }

  int32_t integer(const std::string& what) { return static_cast<int32_t>(word(what)); }

  float real(const std::string& what) {
    const uint32_t bits = word(what);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // The name field is a fixed kPresetNameBytes wide. Its text ends at the first zero byte, or
  // fills the field if none is found.
  std::string name() {
    need(kPresetNameBytes, "the program name");
    const char* text = reinterpret_cast<const char*>(bytes.data() + pos);
    pos += kPresetNameBytes;
    return std::string(text, strnlen(text, kPresetNameBytes));
  }

  std::vector<uint8_t> take(size_t count, const std::string& what) {
    need(count, what);
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(pos);
    std::vector<uint8_t> taken(first, first + static_cast<std::ptrdiff_t>(count));
    pos += count;
    return taken;
  }

  void skip(size_t count, const std::string& what) {
    need(count, what);
    pos += count;
  }

  // The record that starts here, 'CcnK' and its byte count, as a reader of
  // just the bytes that the count covers.
  FieldReader record() {
    // pos - 4 and pos - 8 below point back at the size field and at the magic.
    const uint32_t magic = word("the record header");
    if (magic != kRecordMagic) {
      throw std::runtime_error("not a VST preset: the record at byte " + offsetText(pos - 4) +
                               " starts with " + fourCharText(static_cast<int32_t>(magic)) +
                               ", not 'CcnK'");
    }
    const uint32_t size = word("the record size");
    // The size counts only the bytes after the eight-byte header. The outer reader moves past the
    // whole record, and the returned reader cannot read beyond it.
    if (size > remaining()) {
      throw std::runtime_error("truncated: the record at byte " + offsetText(pos - 8) +
                               " declares " + std::to_string(size) + " bytes after its header, " +
                               std::to_string(remaining()) + " remain");
    }
    FieldReader body(bytes, pos, pos + size);
    pos += size;
    return body;
  }

  // A count of `unit`-byte items that must fill the rest of the range exactly.
  void expectExactly(uint64_t items, uint64_t unit, const std::string& what) const {
    // Done in 64 bits, so a count of up to 2^31 times 4 bytes cannot overflow. The message says
    // "truncated" when more bytes are needed than remain, and "sizes disagree" when fewer are
    // needed: three values need 12 bytes, and if 16 remain that is a disagreement.
    const uint64_t expected = items * unit;
    if (expected == remaining()) return;
    throw std::runtime_error((expected > remaining() ? "truncated: " : "sizes disagree: ") + what +
                             " at byte " + offsetText(pos) + " take " + std::to_string(expected) +
                             " bytes, but " + std::to_string(remaining()) +
                             " remain in the record");
  }

 private:
  const std::vector<uint8_t>& bytes;
  size_t pos;
  size_t end;
};

int32_t readCount(FieldReader& body, const char* what) {
  const int32_t count = body.integer(std::string("the ") + what + " count");
  if (count < 0) {
    throw std::runtime_error("the " + std::string(what) + " count at byte " +
                             offsetText(body.offset() - 4) + " is negative (" +
                             std::to_string(count) + ")");
  }
  return count;
}

// Only readBank uses the returned version. readProgram checks it and then discards it.
int32_t readVersion(FieldReader& body) {
  const int32_t version = body.integer("the format version");
  if (version != 1 && version != 2) {
    throw std::runtime_error("format version " + std::to_string(version) + " at byte " +
                             offsetText(body.offset() - 4) + " is not 1 or 2");
  }
  return version;
}

// The chunk must fill the rest of the record, so it can only be the last field.
std::vector<uint8_t> readChunk(FieldReader& body) {
  const uint32_t size = body.word("the chunk size");
  body.expectExactly(size, 1, "the chunk's " + std::to_string(size) + " bytes");
  return body.take(size, "the chunk");
}

std::vector<float> readValues(FieldReader& body, int32_t count) {
  body.expectExactly(static_cast<uint64_t>(count), 4, std::to_string(count) + " parameter values");
  std::vector<float> values(static_cast<size_t>(count));
  for (float& value : values) value = body.real("a parameter value");
  return values;
}

// The fields after the format magic of a program record.
void readProgram(FieldReader& body, PresetForm form, PresetFile& preset) {
  readVersion(body);
  preset.uniqueId = body.integer("the unique id");
  preset.pluginVersion = body.integer("the plug-in version");
  const int32_t count = readCount(body, "parameter");
  preset.program.name = body.name();
  if (form == PresetForm::kProgramChunk) {
    preset.chunkCount = count;
    preset.chunk = readChunk(body);
  } else {
    preset.program.parameters = readValues(body, count);
  }
}

// Each program of a bank must be a nested 'FxCk' record with the bank's unique id. Its messages
// are completed by readBank, which puts the program index in front of them.
PresetProgram readBankProgram(FieldReader& bank, int32_t uniqueId) {
  FieldReader body = bank.record();
  const uint32_t magic = body.word("the format magic");
  if (magic != kProgramValuesMagic) {
    throw std::runtime_error("is " + fourCharText(static_cast<int32_t>(magic)) +
                             ", not a program of values ('FxCk')");
  }
  PresetFile program;
  readProgram(body, PresetForm::kProgramValues, program);
  if (program.uniqueId != uniqueId) {
    throw std::runtime_error("has unique id " + fourCharText(program.uniqueId) + ", the bank has " +
                             fourCharText(uniqueId));
  }
  return program.program;
}

void readBank(FieldReader& body, PresetForm form, PresetFile& preset) {
  const int32_t version = readVersion(body);
  preset.uniqueId = body.integer("the unique id");
  preset.pluginVersion = body.integer("the plug-in version");
  const int32_t count = readCount(body, "program");
  // The first version keeps these bytes reserved.
  const int32_t current = body.integer("the current program");
  // For a version 1 bank the stored field is ignored and the current program becomes 0.
  preset.currentProgram = version >= kBankVersion ? current : 0;
  body.skip(kBankReservedBytes, "the reserved bytes");
  // In a bank chunk the program count is kept as chunkCount, and the chunk fills the rest of the
  // record.
  if (form == PresetForm::kBankChunk) {
    preset.chunkCount = count;
    preset.chunk = readChunk(body);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    try {
      preset.programs.push_back(readBankProgram(body, preset.uniqueId));
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("program " + std::to_string(i) + " of the bank: " + e.what());
    }
  }
  // Bytes left over after the declared programs are refused, as they are for a single record.
  if (body.remaining() != 0) {
    throw std::runtime_error("sizes disagree: " + std::to_string(body.remaining()) +
                             " bytes follow the bank's " + std::to_string(count) + " programs");
  }
}

class FieldWriter {
 public:
  void word(uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes.push_back(static_cast<uint8_t>(value >> shift));
  }
  void integer(int32_t value) { word(static_cast<uint32_t>(value)); }
  void real(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    word(bits);
  }
  void name(const std::string& text) {
    // The name is cut to one byte less than the field, so at least one zero byte always ends it,
    // and the rest is padded with zeros.
    const size_t length = std::min(text.size(), kPresetNameBytes - 1);
    bytes.insert(bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    bytes.insert(bytes.end(), kPresetNameBytes - length, 0);
  }
  void append(const std::vector<uint8_t>& data) {
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  void zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }

  // Starts a 'CcnK' record whose byte count endRecord fills in.
  size_t beginRecord() {
    word(kRecordMagic);
    word(0);
    return bytes.size();
  }
  // Writes the byte count since `start` into the four placeholder bytes before it, most
  // significant first. Nested records each keep their own start, so an inner record must end
  // before the outer one.
  void endRecord(size_t start) {
    const auto size = static_cast<uint32_t>(bytes.size() - start);
    for (int i = 0; i < 4; ++i) {
      bytes[start - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (24 - 8 * i));
    }
  }

  // Moves the bytes out, so this is meant as the writer's last call.
  std::vector<uint8_t> release() { return std::move(bytes); }

 private:
  std::vector<uint8_t> bytes;
};

// The version written is always kProgramVersion, whatever version the record was read with.
void writeProgramHeader(FieldWriter& out, uint32_t magic, const PresetFile& preset, int32_t count,
                        const std::string& name) {
  out.word(magic);
  out.integer(kProgramVersion);
  out.integer(preset.uniqueId);
  out.integer(preset.pluginVersion);
  out.integer(count);
  out.name(name);
}

void writeChunk(FieldWriter& out, const std::vector<uint8_t>& chunk) {
  out.word(static_cast<uint32_t>(chunk.size()));
  out.append(chunk);
}

// Writes a complete 'CcnK' record of its own. It serves both a single program of values and each
// program inside a bank.
void writeValues(FieldWriter& out, const PresetFile& preset, const PresetProgram& program) {
  const size_t start = out.beginRecord();
  writeProgramHeader(out, kProgramValuesMagic, preset,
                     static_cast<int32_t>(program.parameters.size()), program.name);
  for (float value : program.parameters) out.real(value);
  out.endRecord(start);
}

// The reserved bytes are written as zeros, and the current program follows the count, as readBank
// expects.
void writeBankHeader(FieldWriter& out, uint32_t magic, const PresetFile& preset, int32_t count) {
  out.word(magic);
  out.integer(kBankVersion);
  out.integer(preset.uniqueId);
  out.integer(preset.pluginVersion);
  out.integer(count);
  out.integer(preset.currentProgram);
  out.zeros(kBankReservedBytes);
}

}  // namespace

// Decides whether parsePresetFile reads the record as a bank or as a program.
bool isBank(PresetForm form) {
  return form == PresetForm::kBankPrograms || form == PresetForm::kBankChunk;
}

bool isChunk(PresetForm form) {
  return form == PresetForm::kProgramChunk || form == PresetForm::kBankChunk;
}

PresetFile parsePresetFile(const std::vector<uint8_t>& bytes) {
  FieldReader file(bytes, 0, bytes.size());
  FieldReader body = file.record();
  // The file must be exactly one record. For a 100-byte file whose record declares 80 bytes, 12
  // remain, and the message reports 80 declared against 92 that follow.
  if (file.remaining() != 0) {
    throw std::runtime_error("sizes disagree: the record declares " +
                             std::to_string(bytes.size() - 8 - file.remaining()) +
                             " bytes after its header, but " + std::to_string(bytes.size() - 8) +
                             " follow");
  }
  PresetFile preset;
  const uint32_t magic = body.word("the format magic");
  switch (magic) {
    case kProgramValuesMagic:
      preset.form = PresetForm::kProgramValues;
      break;
    case kProgramChunkMagic:
      preset.form = PresetForm::kProgramChunk;
      break;
    case kBankProgramsMagic:
      preset.form = PresetForm::kBankPrograms;
      break;
    case kBankChunkMagic:
      preset.form = PresetForm::kBankChunk;
      break;
    default:
      throw std::runtime_error("unknown preset format " +
                               fourCharText(static_cast<int32_t>(magic)) +
                               " (expected 'FxCk', 'FPCh', 'FxBk' or 'FBCh')");
  }
  if (isBank(preset.form)) {
    readBank(body, preset.form, preset);
  } else {
    readProgram(body, preset.form, preset);
  }
  return preset;
}

std::vector<uint8_t> serializePresetFile(const PresetFile& preset) {
  FieldWriter out;
  switch (preset.form) {
    case PresetForm::kProgramValues:
      writeValues(out, preset, preset.program);
      break;
    // The chunk forms write chunkCount as the count. The chunk's byte size is written separately
    // by writeChunk.
    case PresetForm::kProgramChunk: {
      const size_t start = out.beginRecord();
      writeProgramHeader(out, kProgramChunkMagic, preset, preset.chunkCount, preset.program.name);
      writeChunk(out, preset.chunk);
      out.endRecord(start);
      break;
    }
    case PresetForm::kBankPrograms: {
      const size_t start = out.beginRecord();
      writeBankHeader(out, kBankProgramsMagic, preset,
                      static_cast<int32_t>(preset.programs.size()));
      // Each program becomes a nested 'CcnK' record inside the bank's record, and the bank's size
      // is filled in after all of them.
      for (const PresetProgram& program : preset.programs) writeValues(out, preset, program);
      out.endRecord(start);
      break;
    }
    case PresetForm::kBankChunk: {
      const size_t start = out.beginRecord();
      writeBankHeader(out, kBankChunkMagic, preset, preset.chunkCount);
      writeChunk(out, preset.chunk);
      out.endRecord(start);
      break;
    }
  }
  return out.release();
}

}  // namespace vstrender
