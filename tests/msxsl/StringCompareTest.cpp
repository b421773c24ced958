#include <gtest/gtest.h>

#include "xmlsvc/msxsl/StringCompare.h"
#include "xmlsvc/msxsl/UnicodeText.h"

namespace {

using namespace xmlsvc::msxsl;

struct CompareCase {
  const char* a;
  const char* b;
  const char* options;
  int expected;
};

TEST(MsxslStringCompare, OrdersByFoldedCodePointsThenCase) {
  const CompareCase cases[] = {
      {"", "", "", 0},
      {"", "a", "", -1},
      {"a", "", "", 1},
      {"a", "b", "", -1},
      {"b", "a", "", 1},
      {"abc", "abc", "", 0},
      {"ab", "abc", "", -1},
      {"abc", "ab", "", 1},
      // Case does not decide while anything else differs.
      {"apple", "Banana", "", -1},
      {"Zebra", "apple", "", 1},
      {"a", "B", "u", -1},
      // Equal but for case: lower case first, "u" upper case first.
      {"a", "A", "", -1},
      {"A", "a", "", 1},
      {"a", "A", "u", 1},
      {"A", "a", "u", -1},
      {"aBc", "abC", "", 1},
      {"aBc", "abC", "u", -1},
      {"Ab", "AB", "", -1},
      // "i" ignores case altogether, also together with "u"; either case of letter.
      {"a", "A", "i", 0},
      {"ABC", "abc", "ui", 0},
      {"ABC", "abc", "I", 0},
      {"a", "A", "U", 1},
      {"abc", "ABD", "i", -1},
      // Unknown option letters are ignored.
      {"a", "A", "xyz", -1},
      // Beyond ASCII: Cyrillic, Greek, Latin-1, ordered by code point.
      {"ёж", "ЁЖ", "", -1},
      {"ЁЖ", "ёж", "i", 0},
      {"Ярус", "арка", "", 1},
      {"ΣΊΣΥΦΟΣ", "σίσυφος", "i", 0},
      {"ς", "σ", "i", 0},
      {"Straße", "STRASSE", "i", 1},
      {"é", "f", "", 1},
      {"Ä", "ä", "", 1},
      {"ẞ", "ß", "i", 0},
      // Digits and punctuation by code point.
      {"10", "9", "", -1},
      {"a-b", "a_b", "", -1},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(CompareStrings(c.a, c.b, c.options), c.expected)
        << '"' << c.a << "\" \"" << c.b << "\" options \"" << c.options << '"';
  }
}

TEST(MsxslStringCompare, BrokenUtf8StaysOrderedAndDistinct) {
  EXPECT_NE(CompareStrings("\xff", "\xfe", ""), 0);
  EXPECT_EQ(CompareStrings("\xff", "\xfe", ""), -CompareStrings("\xfe", "\xff", ""));
  EXPECT_EQ(CompareStrings("a\xc3", "a\xc3", "i"), 0);
  // A truncated sequence is no character.
  EXPECT_NE(CompareStrings("\xd0", "\xd0\x90", "i"), 0);
}

TEST(MsxslUnicodeText, DecodesAndEscapesBadBytes) {
  EXPECT_EQ(DecodeUtf8("aЖ€😀"), (std::u32string{U'a', U'Ж', U'€', U'😀'}));
  // Overlong, surrogate and truncated sequences: each byte escaped on its own.
  EXPECT_EQ(DecodeUtf8("\xc0\xaf"), (std::u32string{0xDCC0, 0xDCAF}));
  EXPECT_EQ(DecodeUtf8("\xed\xa0\x80"), (std::u32string{0xDCED, 0xDCA0, 0xDC80}));
  EXPECT_EQ(DecodeUtf8("\xe2\x82"), (std::u32string{0xDCE2, 0xDC82}));
  EXPECT_EQ(DecodeUtf8("\xf4\x90\x80\x80"), (std::u32string{0xDCF4, 0xDC90, 0xDC80, 0xDC80}));
}

TEST(MsxslUnicodeText, SimpleCaseFolding) {
  const std::pair<char32_t, char32_t> cases[] = {
      {U'A', U'a'},   {U'z', U'z'}, {U'Ж', U'ж'}, {U'Ё', U'ё'}, {U'ё', U'ё'},         {U'Σ', U'σ'},
      {U'ς', U'σ'},   {U'Ā', U'ā'}, {U'ā', U'ā'}, {U'ẞ', U'ß'}, {U'ß', U'ß'},         {U'İ', U'İ'},
      {U'Ａ', U'ａ'}, {U'𐐀', U'𐐨'}, {U'1', U'1'}, {U'µ', U'μ'}, {0x10FFFF, 0x10FFFF},
  };
  for (const auto& [from, to] : cases) {
    EXPECT_EQ(SimpleCaseFold(from), to) << "U+" << std::hex << static_cast<unsigned>(from);
  }
}

}  // namespace
