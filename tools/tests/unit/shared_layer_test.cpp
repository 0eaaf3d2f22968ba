// What vstrender's groups share: files written whole or not at all, and
// four-character codes as text.
#include <gtest/gtest.h>

#include "aeffect.h"
#include "temporary_file.h"
#include "test_support.h"
#include "text.h"
#include "user_error.h"

namespace vstrender {
namespace {

using testing::TempDir;

TEST(TemporaryFileTest, AppearsUnderItsNameOnlyWhenCommitted) {
  TempDir dir;
  {
    // The file exists from construction under a temporary name, and leaving the scope without a
    // commit removes it.
    TemporaryFile abandoned(dir.path("abandoned.fxp"));
    EXPECT_EQ(dir.entries().size(), 1u);  // made at once, under another name
  }
  EXPECT_TRUE(dir.entries().empty());

  TemporaryFile kept(dir.path("kept.fxp"));
  // Only writeAndCommit brings the file under its own name, and the temporary name is gone by
  // then.
  writeAndCommit(kept, {1, 2, 3});
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"kept.fxp"});
  EXPECT_EQ(testing::readBytes(dir.path("kept.fxp")), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(TemporaryFileTest, AFolderThatCannotBeWrittenIsKnownAtOnce) {
  TempDir dir;
  try {
    // Opening in a missing folder fails in the constructor with a UserError that names the path
    // and the system's reason.
    TemporaryFile file(dir.path("missing/out.fxp"));
    ADD_FAILURE() << "made a file in a missing folder";
  } catch (const UserError& e) {
    EXPECT_EQ(std::string(e.what()),
              dir.path("missing/out.fxp") + ": cannot write: " + "No such file or directory");
  }
}

TEST(TextTest, FourCharacterCodesInQuotesWhenPrintableElseInHex) {
  // Printable characters are quoted. A code holding 0x7F, a zero byte or a byte above 0x7F is
  // printed as eight uppercase hex digits.
  const std::pair<int32_t, std::string> cases[] = {
      {fourCharCode('V', 's', 't', 'P'), "'VstP'"},
      {fourCharCode('a', ' ', '~', '1'), "'a ~1'"},
      {0x00001234, "0x00001234"},
      {fourCharCode('A', 'B', 'C', '\x7F'), "0x4142437F"},
      {static_cast<int32_t>(0x9B5B3141u), "0x9B5B3141"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(fourCharText(code), text);
}

TEST(TextTest, DisplayTextEscapesWhatATerminalWouldObey) {
  // Tab and valid UTF-8, including a no-break space, are kept. Other control bytes, C1 controls
  // encoded in UTF-8, lone or cut-off sequences and overlong forms are printed byte by byte as
  // \xNN.
  const std::pair<std::string, std::string> cases[] = {
      {"Plain name", "Plain name"},
      {"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb8", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb8"},
      {"tab\tkept", "tab\tkept"},
      {"line\nbreak", "line\\x0Abreak"},
      {"\x1b[2Jclear", "\\x1B[2Jclear"},
      {"del\x7f", "del\\x7F"},
      {"csi\xc2\x9b"
       "31m",
       "csi\\xC2\\x9B31m"},
      {"nbsp\xc2\xa0ok", "nbsp\xc2\xa0ok"},
      {"raw\x9b", "raw\\x9B"},
      {"cut\xe2\x82", "cut\\xE2\\x82"},
      {"overlong\xc0\xaf", "overlong\\xC0\\xAF"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(displayText(text), shown);
}

}  // namespace
}  // namespace vstrender
