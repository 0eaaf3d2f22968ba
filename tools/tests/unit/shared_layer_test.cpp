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
    TemporaryFile abandoned(dir.path("abandoned.fxp"));
    EXPECT_EQ(dir.entries().size(), 1u);  // made at once, under another name
  }
  EXPECT_TRUE(dir.entries().empty());

  TemporaryFile kept(dir.path("kept.fxp"));
  writeAndCommit(kept, {1, 2, 3});
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"kept.fxp"});
  EXPECT_EQ(testing::readBytes(dir.path("kept.fxp")), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(TemporaryFileTest, AFolderThatCannotBeWrittenIsKnownAtOnce) {
  TempDir dir;
  try {
    TemporaryFile file(dir.path("missing/out.fxp"));
    ADD_FAILURE() << "made a file in a missing folder";
  } catch (const UserError& e) {
    EXPECT_EQ(std::string(e.what()),
              dir.path("missing/out.fxp") + ": cannot write: " + "No such file or directory");
  }
}

TEST(TextTest, FourCharacterCodesInQuotesWhenPrintableElseInHex) {
  const std::pair<int32_t, std::string> cases[] = {
      {fourCharCode('V', 's', 't', 'P'), "'VstP'"},
      {fourCharCode('a', ' ', '~', '1'), "'a ~1'"},
      {0x00001234, "0x00001234"},
      {fourCharCode('A', 'B', 'C', '\x7F'), "0x4142437F"},
      {static_cast<int32_t>(0x9B5B3141u), "0x9B5B3141"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(fourCharText(code), text);
}

}  // namespace
}  // namespace vstrender
