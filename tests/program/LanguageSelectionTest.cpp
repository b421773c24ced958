// The message language that the locale variables choose, through the
// program's own catalogue in the build tree. The locales need not be
// installed.
#include <gtest/gtest.h>

#include "support/PlatformFacts.h"
#include "support/RunBinary.h"

namespace {

const char kRussian[] =
    "Exception: Незадан исходный файл\nИспользуйте параметр /h для получения справки\n";
const char kEnglish[] = "Exception: No source file given\nUse /h for help\n";

// Each row sets only the environment. The command line stays empty, so the same complaint about a
// missing source comes out every time and only its language varies.
struct Case {
  const char* name;
  std::vector<std::string> env;
  const char* expected;
};

class LanguageSelection : public testing::TestWithParam<Case> {};

TEST_P(LanguageSelection, ChoosesTheMessages) {
  testsupport::RunOptions options;
  options.env = GetParam().env;
  auto r = testsupport::RunVeltrane({}, options);
  EXPECT_EQ(r.out, testsupport::Console(GetParam().expected));
  EXPECT_EQ(r.exitCode, 1);
}

// Russian is the answer both with nothing set and under the C locale, while a German locale gets
// English. LC_ALL=C keeps the messages Russian even though LANG asks for English.
INSTANTIATE_TEST_SUITE_P(
    Table, LanguageSelection,
    testing::Values(Case{"Unset", {}, kRussian}, Case{"CLocale", {"LANG=C"}, kRussian},
                    Case{"English", {"LANG=en_US.UTF-8"}, kEnglish},
                    Case{"GermanFallsBackToEnglish", {"LANG=de_DE.UTF-8"}, kEnglish},
                    Case{"LanguageRussian", {"LANGUAGE=ru"}, kRussian},
                    Case{"LanguageBeforeLang", {"LANGUAGE=en", "LANG=ru_RU.UTF-8"}, kEnglish},
                    Case{"LcAllBeforeLang", {"LC_ALL=C", "LANG=en_US.UTF-8"}, kRussian}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(LanguageSelection, HelpScreenKeysAreTranslatedToo) {
  testsupport::RunOptions options;
  options.env = {"LANG=en_US.UTF-8"};
  auto r = testsupport::RunVeltrane({"/h"}, options);
  // The line breaks at both ends pin the whole line, so a description with extra text after it
  // would not match.
  EXPECT_NE(r.out.find(testsupport::Console("\n/h - show this help\n")), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(testsupport::Console("\n/b - run from a batch file.")), std::string::npos)
      << r.out;
  // This word ends the Russian description of /h, so finding it would mean that the help screen
  // mixes languages.
  EXPECT_EQ(r.out.find(testsupport::Console("справки")), std::string::npos) << r.out;
}

}  // namespace
