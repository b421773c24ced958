// Names and hrefs taken from the files cannot steer the user's terminal or
// forge console lines.
#include <gtest/gtest.h>

#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

// Text output keeps the page to the single letter p, which a test can compare whole.
const char kStylesheet[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"text\"/><xsl:template match=\"/\">p</xsl:template></xsl:stylesheet>";

testsupport::RunResult RunIn(const TempDir& dir, const std::vector<std::string>& args) {
  testsupport::RunOptions options;
  options.workDir = dir.path();
  return testsupport::RunVeltrane(args, options);
}

TEST(ConsoleSafety, FileNamedWithAnEscapeSequenceReachesNoTerminal) {
  if (testsupport::kPlatform.windows) {
    GTEST_SKIP() << "Windows file names cannot hold control characters";
  }
  TempDir dir;
  dir.Write("src/s.xsl", kStylesheet);
  // Three control characters stand in the name: two ESC and one BEL. Each prints as one question
  // mark, and the printable rest stays.
  dir.Write("src/a\x1b[2J\x1b]0;x\x07.xml",
            "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?><r/>");
  auto r = RunIn(dir, {"src/*.xml"});
  EXPECT_EQ(r.out,
            "Source:\nsrc\na?[2J?]0;x?.xml -> a?[2J?]0;x?.html\n"
            "Файлов: - 1; обработано правильно - 1; ошибок - 0\n");
  EXPECT_EQ(r.exitCode, 0);
  // Only the console text is changed: the page on disk keeps the source's exact bytes in its name.
  EXPECT_EQ(testsupport::ReadFile(dir / "src/a\x1b[2J\x1b]0;x\x07.html"), "p");
}

TEST(ConsoleSafety, HrefWithALineBreakCannotForgeALine) {
  TempDir dir;
  // An XML parser leaves a character reference alone inside a processing instruction. The program
  // decodes it in the href, and the resulting line feed must print as a question mark to keep the
  // false summary on the error's own line.
  dir.Write("src/a.xml",
            "<?xml-stylesheet type=\"text/xsl\" "
            "href=\"x&#10;Файлов: - 9; обработано правильно - 9; ошибок - 0\"?><r/>");
  auto r = RunIn(dir, {"src/*.xml"});
  EXPECT_EQ(r.out, testsupport::Transcript(
                       "src/a.xml\n  Exception: Нет схемы преобразования " + dir.path() +
                       "/src/x?Файлов: - 9; обработано правильно - 9; ошибок - 0\n"
                       "Файлов: - 1; обработано правильно - 0; ошибок - 1\n"));
  EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
