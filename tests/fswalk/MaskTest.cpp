#include "fswalk/Mask.h"

#include <gtest/gtest.h>

#include <string>

#include "rtl/Exceptions.h"

namespace {

using fswalk::Mask;

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

struct MatchCase {
  std::string mask;
  std::string name;
  bool matches;
};

TEST(Mask, MatchesWholeNamesByEveryRule) {
  const MatchCase cases[] = {
      // Whole name against whole mask.
      {"abc", "abc", true},
      {"abc", "abcd", false},
      {"abc", "xabc", false},
      // "*": any run, the empty one and dots included.
      {"*", "anything.at.all", true},
      {"*.*", "a.b", true},
      {"*.*", ".profile", true},
      {"*.*", "readme", false},
      {"*.xml", "a.xml", true},
      {"*.xml", "A.XML", true},
      {"*.xml", "a.b.xml", true},
      {"*.xml", "a.xmlx", false},
      {"*.xml", "axml", false},
      {"*ab", "aab", true},
      {"*a*b", "xaxxb", true},
      {"*a*b", "xbxa", false},
      {"a**b", "ab", true},
      // "?" right after "*" adds nothing; elsewhere it takes one character.
      {"*?.xml", ".xml", true},
      {"*??a", "a", true},
      {"*?*?", "", true},
      {"a?", "a", false},
      {"a?", "ab", true},
      {"a?", "abc", false},
      {"?*", "", false},
      {"?*", "x", true},
      // Sets, negated sets, ranges.
      {"[abc].xml", "b.xml", true},
      {"[abc].xml", "B.XML", true},
      {"[abc].xml", "d.xml", false},
      {"[!abc]x", "dx", true},
      {"[!abc]x", "Ax", false},
      {"[a-c]", "B", true},
      {"[a-c]", "d", false},
      {"[c-a]", "b", false},
      {"[c-ax]", "x", true},
      {"[a-c-e]", "d", true},
      // Range ends are upper-cased first: "_" to "Z" adds nothing, which
      // leaves the "_" itself.
      {"[_-z]", "a", false},
      {"[_-z]", "`", false},
      {"[_-z]", "_", true},
      {"[Y-`]", "y", true},
      {"[Y-`]", "_", true},
      // The character after "-" always ends the range, "]" too.
      {"[a-]]", "]", true},
      {"[a-]]", "^", false},
      // "*", "?", "[" and a later "!" stand for themselves in a set.
      {"[*?[!]", "*", true},
      {"[*?[!]", "!", true},
      {"[*?[!]", "x", false},
      // A set never matches the end of the name.
      {"a[b]", "a", false},
      {"a[!b]", "a", false},
      // Only ASCII letters fold; code points are characters.
      {"Ф*.xml", "Файл.xml", true},
      {"Ф*.xml", "файл.xml", false},
      {"?.xml", "ж.xml", true},
      {"??.xml", "ж.xml", false},
      {"[а-я]", "ж", true},
      {"[а-я]", "Ж", false},
      {"[!ж]", "Ж", true},
      {"[!ж]", "ж", false},
      {"É?", "éa", false},
      // A byte that is not valid UTF-8 is a character of its own.
      {"?", "\xff", true},
      {"??", "\xd0", false},
      {"\xff", "\xff", true},
      {"\xff", "\xfe", false},
      {"a???b",
       "a\xe0\x80\x80"
       "b",
       true},
      {"a?b",
       "a\xe0\x80\x80"
       "b",
       false},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(Mask(c.mask).Matches(c.name), c.matches) << "mask " << c.mask << ", name " << c.name;
  }
}

struct InvalidCase {
  std::string mask;
  int position;
};

TEST(Mask, ReportsEachInvalidMaskAtItsPosition) {
  const std::string thirtyGroups = Repeat("*a", 30);
  const InvalidCase cases[] = {
      // A set that is not closed: one past the end.
      {"[abc", 5},
      {"x[", 3},
      {"[a-]", 5},
      {"[a-", 4},
      {"жж[ж", 5},
      // An empty set: its "]".
      {"[]", 2},
      {"[!]", 3},
      {"a[]b", 3},
      {"ж[]", 3},
      // "-" first in a set.
      {"[-z]", 2},
      {"[!-z]", 3},
      // More than 30 "*" groups: what follows the 31st.
      {thirtyGroups + "*", 62},
      {thirtyGroups + "*b", 62},
      {thirtyGroups + "*?b", 63},
      {thirtyGroups + "*[xy]", 65},
      {thirtyGroups + "*[xyz", 66},
      {Repeat("*?*?a", 30) + "*", 152},
  };
  for (const InvalidCase& c : cases) {
    try {
      Mask mask(c.mask);
      ADD_FAILURE() << "no fault for " << c.mask;
    } catch (const rtl::EMaskException& e) {
      EXPECT_EQ(e.Message(),
                "'" + c.mask + "' is an invalid mask at (" + std::to_string(c.position) + ")");
      EXPECT_STREQ(e.ClassName(), "EMaskException");
    }
  }
}

TEST(Mask, ThirtyStarGroupsAreAllowed) {
  const std::string mask = Repeat("*a", 30);
  EXPECT_TRUE(Mask(mask).Matches(Repeat("a", 30)));
  EXPECT_FALSE(Mask(mask).Matches(Repeat("a", 29)));
  EXPECT_TRUE(Mask(Repeat("*?*?a", 30)).Matches(Repeat("xa", 30)));
}

}  // namespace
