// Variable text loses its control characters before it reaches the console.
#include <gtest/gtest.h>

#include "rtl/ConsoleSafeText.h"

namespace {

TEST(ConsoleSafeText, ControlCharactersBecomeQuestionMarks) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"Plain", "src/a.xml -> a.html", "src/a.xml -> a.html"},
      {"CyrillicAndNoBreakSpace", "Документы\xC2\xA0/я.xml", "Документы\xC2\xA0/я.xml"},
      {"EscapeSequence", "a\x1b[31mb\x1b]0;t\x07", "a?[31mb?]0;t?"},
      {"LineBreaksAndTab", "a\r\nb\tc\n", "a??b?c?"},
      {"NulInTheMiddle", std::string("a\0b", 3), "a?b"},
      {"Delete", "a\x7F", "a?"},
      {"C1ControlsAsUtf8", "\xC2\x80|\xC2\x85|\xC2\x9B[2J|\xC2\x9F", "?|?|?[2J|?"},
      // Each byte that is not UTF-8 is one '?'; what follows it is read
      // afresh.
      {"StrayBytes", "caf\xE9|\x9B\xFF\xC2", "caf?|???"},
      {"CutSequenceThenDelete", "\xC2\x7F", "??"},
      {"OverlongAndSurrogate", "\xC0\xAF|\xED\xA0\x80", "??|???"},
      {"BidiEmbeddingsAndOverrides", "a\u202Ab\u202Bc\u202Cd\u202De\u202Ef", "a?b?c?d?e?f"},
      {"BidiIsolates", "a\u2066b\u2067c\u2068d\u2069e", "a?b?c?d?e"},
      {"MarksAndNeighboursStay", "\u200F\u2029\u202F\u206A", "\u200F\u2029\u202F\u206A"},
      {"Empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(rtl::ConsoleSafeText(c.text), c.expected) << c.name;
}

}  // namespace
