// Console text reaches the user in the character set of their locale.
#include <gtest/gtest.h>

#include <cstdlib>

#include "rtl/Console.h"
#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

TEST(ConsoleCharset, ConvertsUtf8ToTheTargetSet) {
  struct Case {
    std::string text;
    std::string charset;
    std::string expected;
  };
  const Case cases[] = {
      {"Нет", "KOI8-R", "\xEE\xC5\xD4"},
      {"Нет", "CP866", "\x8D\xA5\xE2"},
      {"a’b", "KOI8-R", "a?b"},  // a character the set lacks
      {"a\xFF"
       "b",
       "KOI8-R", "a?b"},  // a byte that is not UTF-8
      {"", "KOI8-R", ""},
      {"plain\n", "CP866", "plain\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(rtl::ConvertFromUtf8(c.text, c.charset), c.expected);
}

TEST(ConsoleCharset, Utf8AndAsciiPassUnchanged) {
  for (const char* set : {"UTF-8", "utf8", "ANSI_X3.4-1968", "ASCII", ""}) {
    EXPECT_TRUE(rtl::IsPassThroughCharset(set)) << set;
  }
  EXPECT_FALSE(rtl::IsPassThroughCharset("KOI8-R"));
}

// A locale whose character set is KOI8-R, generated for the test; empty when
// this machine cannot generate one.
std::string MakeKoi8Locale(const testsupport::TempDir& dir) {
  std::string cmd = "localedef -i ru_RU -f KOI8-R " + dir.path() + "/ru_RU.KOI8-R >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0 ? dir.path() : std::string();
}

TEST(ConsoleCharset, FatalLinesUseTheLocaleCharacterSet) {
  if (testsupport::kPlatform.windows) {
    GTEST_SKIP() << "the console's character set on Windows is the OEM code page, not a locale's";
  }
  testsupport::TempDir dir;
  std::string locPath = MakeKoi8Locale(dir);
  if (locPath.empty()) GTEST_SKIP() << "localedef cannot generate ru_RU.KOI8-R on this machine";
  testsupport::RunOptions options;
  options.env = {"LOCPATH=" + locPath, "LC_ALL=ru_RU.KOI8-R"};
  auto result = testsupport::RunVeltrane({"a.xml", "Да"}, options);
  EXPECT_EQ(result.out,
            "Exception: " + rtl::ConvertFromUtf8("Неизвестный параметр Да", "KOI8-R") + "\n" +
                rtl::ConvertFromUtf8("Используйте параметр /h для получения справки", "KOI8-R") +
                "\n");
  EXPECT_EQ(result.exitCode, 1);
}

}  // namespace
