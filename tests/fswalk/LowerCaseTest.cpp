#include "fswalk/LowerCase.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// The program never sets a locale, so these run under "C", where a
// locale-bound lower-casing would leave every non-ASCII letter alone.
TEST(WalkLowerCase, UsesUnicodeSimpleCaseMappingWhateverTheLocale) {
  std::setlocale(LC_ALL, "C");
  const struct {
    std::string text;
    std::string lower;
  } cases[] = {
      {"ABC xyz 019 .-_", "abc xyz 019 .-_"},
      {"ФАЙЛ.XML", "файл.xml"},
      {"ЁЖИК", "ёжик"},
      {"ΣΑΣ", "σασ"},   // simple mapping: no final-sigma rule
      {"İ", "i"},       // one code point, not "i" plus a combining dot
      {"\u212A", "k"},  // KELVIN SIGN
      {"\u1E9E", "ß"},  // CAPITAL SHARP S
      {"\u01C4\u01C5", "\u01C6\u01C6"},
      {"ĀĂĄ", "āăą"},
      {"\U00010400", "\U00010428"},  // beyond the Basic Multilingual Plane
      {"ß ǆ é 😀", "ß ǆ é 😀"},
      // Bytes that are not valid UTF-8 pass through; what follows still folds.
      {"\xff\xd0"
       "A\xe0\x80\x80"
       "Ж",
       "\xff\xd0"
       "a\xe0\x80\x80"
       "ж"},
  };
  for (const auto& c : cases) EXPECT_EQ(fswalk::LowerCaseUtf8(c.text), c.lower) << c.text;
}

TEST(WalkLowerCase, MapsSingleCodePoints) {
  EXPECT_EQ(fswalk::LowerCaseChar(U'Z'), U'z');
  EXPECT_EQ(fswalk::LowerCaseChar(U'Ω'), U'ω');
  EXPECT_EQ(fswalk::LowerCaseChar(U'Ā' + 1), U'Ā' + 1);  // the lower form in a stride-2 run
  EXPECT_EQ(fswalk::LowerCaseChar(0x10FFFF), 0x10FFFFu);
  EXPECT_EQ(fswalk::LowerCaseChar(0x110041), 0x110041u);  // a stray byte's code
}

}  // namespace
