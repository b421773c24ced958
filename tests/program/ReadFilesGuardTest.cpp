// No page replaces a file that the run reads: the stylesheet's modules and
// the files that document() reads, decided in walk order so that one worker
// and four give the same console and the same files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

// Only the opening tag; each stylesheet built from it has to add its own closing tag.
const char kHead[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">";

std::string Unit(const std::string& name) {
  return "<namespace name=\"" + name + "\"/>";
}

struct Case {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // e/ relative
  std::vector<std::string> args;                            // after the source
  std::string keptFile;      // a file of the user's that must keep its text
  std::string failedLines;   // the failed file's lines on the console
};

// Runs one case in the given empty folder and returns the console with that folder's path replaced
// by $D, so that runs in different folders compare equal. The files stay in the folder for the
// caller to inspect.
std::string ConvertCase(const Case& c, const char* jobs, TempDir& dir) {
  for (const auto& [name, text] : c.files) dir.Write("e/" + name, text);
  std::vector<std::string> args = {dir / "e/*.xml"};
  // $S stands for main.xsl. The case without it gives no stylesheet on the command line, and its
  // sources name their own through a processing instruction.
  for (const std::string& a : c.args) args.push_back(a == "$S" ? dir / "e/main.xsl" : a);
  testsupport::RunOptions options;
  options.env = {std::string("VELTRANE_JOBS=") + jobs};
  testsupport::RunResult result = testsupport::RunVeltrane(args, options);
  // A file that fails does not change the exit code, so the failure has to be looked for in the
  // console text.
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::string out = result.out;
  for (std::size_t at; (at = out.find(dir.path())) != std::string::npos;) {
    out.replace(at, dir.path().size(), "$D");
  }
  return out;
}

TEST(ReadFilesGuard, APageNeverReplacesAModuleOrAFileThatAnEarlierFileRead) {
  // a.xml comes first and its conversion reads header.html. The page of header.xml would then land
  // on that same file, so header.xml has to fail.
  const std::string readsHeader = std::string(kHead) +
                                  "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                                  "<xsl:value-of select=\"count(document('header.html'))\"/>"
                                  "</xsl:template></xsl:stylesheet>";
  const std::string lib = std::string(kHead) +
                          "<xsl:template name=\"lib\">lib</xsl:template></xsl:stylesheet>";
  // The link to lib.xsl comes straight after the root tag because XSLT wants xsl:import before all
  // other children. With /e xsl the page of lib.xml would be lib.xsl, the very module in use.
  auto usesLib = [&](const char* how) {
    return std::string(kHead) + "<xsl:" + how + " href=\"lib.xsl\"/>" +
           "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
           "<xsl:call-template name=\"lib\"/></xsl:template></xsl:stylesheet>";
  };
  // z reads the page that b, earlier in walk order, writes.
  const std::string zReadsB = std::string(kHead) +
                              "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                              "<xsl:if test=\"namespace/@name = 'z'\">"
                              "<xsl:value-of select=\"count(document('b.html'))\"/></xsl:if>"
                              "<xsl:value-of select=\"namespace/@name\"/>"
                              "</xsl:template></xsl:stylesheet>";
  // In the fourth case a.xml is refused although z.xml, which links a.xsl, comes later in the
  // walk, so stylesheets named further on count as well. In the last case b.html is a page of the
  // run itself: b.xml keeps its result and the reader, z.xml, is the one that fails.
  const Case cases[] = {
      {"document() target",
       {{"main.xsl", readsHeader},
        {"a.xml", Unit("a")},
        {"header.xml", Unit("header")},
        {"header.html", "<p>the user's header</p>"}},
       {"/t", "$S"},
       "header.html",
       "$D/e/header.xml\n  Exception: Результирующий файл $D/e/header.html прочитан при "
       "преобразовании $D/e/a.xml\n"},
      {"imported module",
       {{"main.xsl", usesLib("import")}, {"lib.xsl", lib}, {"lib.xml", Unit("lib")}},
       {"/t", "$S", "/e", "xsl"},
       "lib.xsl",
       "$D/e/lib.xml\n  Exception: Результирующий файл совпадает со схемой преобразования "
       "$D/e/lib.xsl\n"},
      {"included module",
       {{"main.xsl", usesLib("include")}, {"lib.xsl", lib}, {"lib.xml", Unit("lib")}},
       {"/t", "$S", "/e", "xsl"},
       "lib.xsl",
       "$D/e/lib.xml\n  Exception: Результирующий файл совпадает со схемой преобразования "
       "$D/e/lib.xsl\n"},
      {"stylesheet that a later source links",
       {{"main.xsl", zReadsB},
        {"a.xsl", zReadsB},
        {"a.xml", "<?xml-stylesheet type=\"text/xsl\" href=\"main.xsl\"?>" + Unit("a")},
        {"z.xml", "<?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?>" + Unit("z")}},
       {"/e", "xsl"},
       "a.xsl",
       "$D/e/a.xml\n  Exception: Результирующий файл совпадает со схемой преобразования "
       "$D/e/a.xsl\n"},
      {"a page read after it was written",
       {{"main.xsl", zReadsB}, {"b.xml", Unit("b")}, {"z.xml", Unit("z")}},
       {"/t", "$S"},
       "",
       "$D/e/z.xml\n  Exception: Прочитанный при преобразовании файл $D/e/b.html заменён "
       "результатом из $D/e/b.xml\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string consoles[2];
    int i = 0;
    for (const char* jobs : {"1", "4"}) {
      // A new folder for each worker count, so that the second run does not meet pages written by
      // the first.
      TempDir dir;
      consoles[i] = ConvertCase(c, jobs, dir);
      // The failed file's lines may stand anywhere in the output. The remaining lines are checked
      // only by comparing the two consoles at the end.
      EXPECT_NE(consoles[i].find(testsupport::Transcript(c.failedLines)), std::string::npos)
          << consoles[i];
      // The last case names no such file, since the page in question does not exist before the
      // run.
      if (!c.keptFile.empty()) {
        for (const auto& [name, text] : c.files) {
          if (name == c.keptFile) {
            EXPECT_EQ(ReadFile(dir / ("e/" + name)), text);
          }
        }
      }
      ++i;
    }
    EXPECT_EQ(consoles[0], consoles[1]);
  }
}

}  // namespace
