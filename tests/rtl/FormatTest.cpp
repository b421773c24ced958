/*
 * Checks placeholder substitution in rtl::Format and end trimming in rtl::TrimBlanks by comparing
 * each result with a literal string.
 */
#include <gtest/gtest.h>

#include "rtl/Format.h"
#include "rtl/Text.h"

namespace {

TEST(Format, PlaceholdersInOrder) {
  EXPECT_EQ(rtl::Format("Файлов: - %d; ошибок - %d", {3, -1}), "Файлов: - 3; ошибок - -1");
  EXPECT_EQ(rtl::Format("'%s' at (%d)", {"[abc", 5}), "'[abc' at (5)");
  // 0x8000FFFF does not fit a signed 32-bit int, so it goes in as 64 bits and must print without
  // sign extension.
  EXPECT_EQ(rtl::Format("OLE error %.8x", {std::int64_t{0x8000FFFF}}), "OLE error 8000ffff");
  EXPECT_EQ(rtl::Format("100%% %s", {"done"}), "100% done");
  // Missing or mismatched arguments format as nothing; the text is kept.
  EXPECT_EQ(rtl::Format("%s and %s", {"one"}), "one and ");
  EXPECT_EQ(rtl::Format("%d", {"text"}), "");
  EXPECT_EQ(rtl::Format("%q %", {}), "%q %");
}

TEST(Text, TrimBlanksRemovesControlCharactersAtBothEnds) {
  EXPECT_EQ(rtl::TrimBlanks(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(rtl::TrimBlanks("   "), "");
  EXPECT_EQ(rtl::TrimBlanks("Ж"), "Ж");  // bytes above 127 are kept
}

}  // namespace
