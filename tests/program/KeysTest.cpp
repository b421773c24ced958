/*
 * Checks how command-line arguments are recognised as keys and how a key's value is fetched.
 * Positions are one-based, and FindKey answers with an index into the key table, -1 for an
 * argument that is no key, or an exception for a slash followed by one unknown character.
 * GetKeyValue moves the caller's position on to the value it returns.
 */
#include <gtest/gtest.h>

#include "program/Keys.h"
#include "rtl/Exceptions.h"

namespace {

using program::Arguments;
using program::FindKey;
using program::GetKeyValue;

TEST(Keys, FindKeyRecognisesSlashAndOneLetterInAnyCase) {
  program::AttachKeyDescriptions();
  struct Case {
    std::string arg;
    int expected;
  };
  const Case cases[] = {
      {"/h", 0},  {"/H", 0},     {"/t", 1}, {"/T", 1}, {"/o", 2}, {"/O", 2},
      {"/e", 3},  {"/E", 3},     {"/l", 4}, {"/L", 4}, {"/b", 5}, {"/B", 5},
      {"/s", 6},  {"/S", 6},
      {"-h", -1}, {"/help", -1}, {"h", -1}, {"/", -1}, {"", -1},  {"\\h", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindKey({c.arg}, 1), c.expected) << c.arg;
  // Positions 0 and 2 lie on either side of the single argument and give -1 instead of an error.
  EXPECT_EQ(FindKey({"/h"}, 0), -1);
  EXPECT_EQ(FindKey({"/h"}, 2), -1);
}

TEST(Keys, FindKeyRejectsUnknownLetterNamingItAsTyped) {
  // A key is two characters, however many bytes the second one takes; only
  // the Latin letters fold, so a Cyrillic letter names no key.
  for (const std::string arg : {"/x", "/X", "/q", "//", "/1", "/я", "/Р", "/€", "/\xFF"}) {
    try {
      FindKey({arg}, 1);
      ADD_FAILURE() << arg;
    } catch (const rtl::Exception& e) {
      EXPECT_STREQ(e.ClassName(), "Exception");
      EXPECT_EQ(e.Message(), "Неизвестный ключ " + arg);
    }
  }
  // Two code points after the slash, here a doubled letter and a letter with a combining accent,
  // do not have the shape of a key, so the result is -1 and nothing is thrown.
  for (const std::string arg : {"/яя", "/е\xCC\x81"}) EXPECT_EQ(FindKey({arg}, 1), -1) << arg;
}

TEST(Keys, GetKeyValueTakesTheNextArgumentWhateverItIs) {
  Arguments args{"/t", "/b", "/o"};
  int index = 1;
  // Position 1 is "/t", so the value is "/b" at position 2, even though it looks like a key
  // itself.
  EXPECT_EQ(GetKeyValue(args, index), "/b");
  EXPECT_EQ(index, 2);
  index = 3;
  try {
    GetKeyValue(args, index);
    ADD_FAILURE();
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "Незадано значение ключа /o");
    // "/o" comes last and has no value; the failed call must leave the position where it was.
    EXPECT_EQ(index, 3);
  }
}

TEST(Keys, DescriptionsComeFromTheCatalogue) {
  program::AttachKeyDescriptions();
  EXPECT_EQ(program::Keys[0].Letter, 'h');
  EXPECT_EQ(program::Keys[0].Description, "отображение справки");
  for (const auto& key : program::Keys) EXPECT_FALSE(key.Description.empty()) << key.Letter;
}

}  // namespace
