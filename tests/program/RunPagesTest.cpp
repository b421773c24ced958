// Every stylesheet of a run learns the run's pages and its own page's path.
#include <gtest/gtest.h>

#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

// The page shows its own path in brackets and then the whole list, so one comparison checks both
// parameters.
const char kPagesStylesheet[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
    " xmlns:run=\"urn:veltrane:run\">"
    "<xsl:param name=\"run:pages\"/><xsl:param name=\"run:page\"/>"
    "<xsl:output method=\"text\"/>"
    "<xsl:template match=\"/\">[<xsl:value-of select=\"$run:page\"/>]"
    "<xsl:value-of select=\"$run:pages\"/></xsl:template></xsl:stylesheet>";

TEST(ConversionPages, StylesheetsSeeTheRunsPagesRelativeToItsRoot) {
  struct Case {
    std::vector<std::string> args;
    std::string page;      // the page of src/sub/b.xml
    std::string expected;  // its content
  };
  // The paths start at the folder that receives the pages. Without /o that is src, and the page in
  // the subfolder is sub/b.html; with /o out the subfolder is dropped and the page is b.htm. A
  // folder given alone behaves like the pattern *.xml in it.
  const Case cases[] = {
      {{"src/*.xml", "/t", "$D/p.xsl"}, "src/sub/b.html", "[sub/b.html]a.html\nsub/b.html"},
      {{"src/*.xml", "/t", "$D/p.xsl", "/o", "out", "/e", "htm"},
       "out/b.htm",
       "[b.htm]a.htm\nb.htm"},
      {{"src/", "/t", "$D/p.xsl"}, "src/sub/b.html", "[sub/b.html]a.html\nsub/b.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
    TempDir dir;
    dir.Write("p.xsl", kPagesStylesheet);
    dir.Write("src/a.xml", "<namespace name=\"a\"/>");
    dir.Write("src/sub/b.xml", "<namespace name=\"b\"/>");
    dir.MakeDir("out");
    std::vector<std::string> args;
    for (std::string a : c.args) args.push_back(a.rfind("$D", 0) == 0 ? dir.path() + a.substr(2) : a);
    testsupport::RunOptions options;
    options.workDir = dir.path();
    auto r = testsupport::RunVeltrane(args, options);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // The list has one path a line with no line break after the last, so a trailing one would fail
    // the comparison.
    EXPECT_EQ(ReadFile(dir / c.page), c.expected);
  }
}

// run:page-of leads from a page to a unit's page, seen from that page;
// run:pages-near gives the pages around it.
TEST(ConversionPages, StylesheetsFindAUnitsPage) {
  TempDir dir;
  dir.Write("p.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
            " xmlns:run=\"urn:veltrane:run\"><xsl:output method=\"text\"/>"
            "<xsl:template match=\"/\"><xsl:value-of select=\"run:page-of('A')\"/>|"
            "<xsl:value-of select=\"run:page-of('b')\"/>|<xsl:value-of select=\"run:page-of('none')\"/>|"
            "<xsl:value-of select=\"run:page-count()\"/>|<xsl:value-of select=\"run:pages-near(2)\"/>"
            "</xsl:template></xsl:stylesheet>");
  dir.Write("src/a.xml", "<namespace name=\"a\"/>");
  dir.Write("src/b.xml", "<namespace name=\"b\"/>");
  dir.Write("src/sub/b.xml", "<namespace name=\"b\"/>");
  testsupport::RunOptions options;
  options.workDir = dir.path();
  auto r = testsupport::RunVeltrane({"src/*.xml", "/t", dir.path() + "/p.xsl", "/b"}, options);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // Unit 'A' finds a.html, so case does not matter, and an unknown unit gives an empty string. Two
  // units are called b: a.html is led to b.html, while sub/b.html is led to itself. Paths stay
  // relative to the root even from the subfolder, where unit A is still a.html. Of the three
  // pages, the two near the first are a.html and b.html, and the two near the last are b.html and
  // sub/b.html.
  EXPECT_EQ(ReadFile(dir / "src/a.html"), "a.html|b.html||3|a.html\nb.html");
  EXPECT_EQ(ReadFile(dir / "src/sub/b.html"), "a.html|sub/b.html||3|b.html\nsub/b.html");

  // A call the function cannot answer fails that page with the reason.
  dir.Write("q.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
            " xmlns:run=\"urn:veltrane:run\"><xsl:template match=\"/\">"
            "<xsl:value-of select=\"run:page-of('a', 'b')\"/></xsl:template></xsl:stylesheet>");
  // This run reuses the folder and options of the first but takes one source only, so the summary
  // must count exactly one failure.
  r = testsupport::RunVeltrane({"src/a.xml", "/t", dir.path() + "/q.xsl"}, options);
  EXPECT_NE(r.out.find("run:page-of takes one argument"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(testsupport::Console("ошибок - 1")), std::string::npos) << r.out;
}

// Text without a line break gives one line, and text that ends in one gives an extra empty line. A
// stray line break at the end of a list therefore shows up in the count of lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// A name that cannot be a line of the list (Latin-1 bytes, a line break)
// fails no file: it is left out of the list, the list and the counts agree
// on every page, and a stylesheet that ignores the run's pages sees no
// difference. The same at one worker and at four.
TEST(ConversionPages, NamesThatAreNoLinesFailNothing) {
  if (testsupport::kPlatform.windows) GTEST_SKIP() << "file names there are always Unicode text";
  // The first name ends in a lone byte that is not valid UTF-8; the second would take up two lines
  // of the list.
  const char* odd[] = {"caf\xe9", "nl\nline"};
  const std::vector<std::string> ordinary = {"a", "z", "sub/b"};
  const std::string declared =
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
      " xmlns:run=\"urn:veltrane:run\">"
      "<xsl:param name=\"run:pages\"/><xsl:param name=\"run:page\"/>"
      "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
      "<xsl:value-of select=\"$run:page\"/>|<xsl:value-of select=\"run:page-count()\"/>|"
      "<xsl:value-of select=\"run:pages-near(1)\"/>|<xsl:value-of select=\"$run:pages\"/>"
      "</xsl:template></xsl:stylesheet>";
  const std::string plain =
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:output method=\"text\"/><xsl:template match=\"/\">ok</xsl:template></xsl:stylesheet>";
  // The stylesheet is held by reference, so its address later tells which of the two cases is
  // running.
  const struct {
    const char* what;
    const std::string& stylesheet;
  } cases[] = {{"declares the run's pages", declared}, {"ignores them", plain}};
  for (const auto& c : cases) {
    std::string console;
    for (const char* jobs : {"1", "4"}) {
      SCOPED_TRACE(std::string(c.what) + ", jobs " + jobs);
      TempDir dir;
      dir.Write("p.xsl", c.stylesheet);
      for (const std::string& name : ordinary) dir.Write("src/" + name + ".xml", "<n/>");
      for (const char* name : odd) dir.Write(std::string("src/") + name + ".xml", "<n/>");
      testsupport::RunOptions options;
      options.workDir = dir.path();
      options.env = {std::string("VELTRANE_JOBS=") + jobs};
      auto r = testsupport::RunVeltrane({"src/*.xml", "/t", dir / "p.xsl", "/b"}, options);
      EXPECT_EQ(r.exitCode, 0);
      // All five sources count as converted, the two odd ones included, although the list names
      // only three pages.
      EXPECT_NE(r.out.find(testsupport::Console("Файлов: - 5; обработано правильно - 5; ошибок - 0")),
                std::string::npos)
          << r.out;
      // The run with one worker sets the console text that the run with four must repeat.
      if (console.empty()) console = r.out;
      EXPECT_EQ(r.out, console);
      if (&c.stylesheet == &plain) {
        for (const char* name : odd) EXPECT_EQ(ReadFile(dir / "src/" + name + ".html"), "ok");
        continue;
      }
      std::string list;
      for (const std::string& name : ordinary) {
        // Splits the page at its bars into own path, page count, nearest page and full list. For
        // a.xml the first three are a.html, 3 and a.html.
        const std::vector<std::string> fields = [&] {
          std::vector<std::string> parts;
          std::string text = ReadFile(dir / "src/" + name + ".html");
          for (std::size_t bar; (bar = text.find('|')) != std::string::npos; text.erase(0, bar + 1)) {
            parts.push_back(text.substr(0, bar));
          }
          parts.push_back(text);
          return parts;
        }();
        // The checks below index the fields, so a page of another shape has to stop the test here.
        ASSERT_EQ(fields.size(), 4u);
        EXPECT_EQ(fields[0], name + ".html");
        EXPECT_EQ(fields[1], "3");
        EXPECT_EQ(fields[2], name + ".html");
        const std::vector<std::string> lines = Lines(fields[3]);
        EXPECT_EQ(lines.size(), 3u);
        // An entry that did not lead to a written page would be a dead link for any stylesheet
        // that uses the list.
        for (const std::string& line : lines) EXPECT_TRUE(testsupport::PathExists(dir / "src/" + line)) << line;
        if (list.empty()) list = fields[3];
        EXPECT_EQ(fields[3], list);
      }
      // The odd pages are written; they see the list but no path of their own.
      for (const char* name : odd) {
        // The empty start is the missing path of its own. Having no place in the list, such a page
        // gets the first page of the list as its nearest one.
        EXPECT_EQ(ReadFile(dir / "src/" + name + ".html"), "|3|" + Lines(list)[0] + "|" + list);
      }
    }
  }
}

// run:pages-near takes every whole count, also those that XPath writes
// with an exponent, and says what it takes when given another.
TEST(ConversionPages, PagesNearTakesEveryWholeCount) {
  // Each count is pasted into the XPath expression as it stands. "1 div 0" is infinity and is
  // taken, "0 div 0" is not a number and is refused, and the quoted ones are strings. 3e9 no
  // longer fits a signed 32-bit integer, and 1e300 fits no 64-bit one.
  const struct {
    const char* count;
    bool taken;
  } cases[] = {{"1e9", true},   {"2147483647", true}, {"3e9", true},   {"1e300", true},
               {"1 div 0", true}, {"0", true},        {"-1", false},   {"1.5", false},
               {"0 div 0", false}, {"'ten'", false},  {"' 1'", false}};
  TempDir dir;
  dir.Write("src/a.xml", "<n/>");
  dir.Write("src/b.xml", "<n/>");
  testsupport::RunOptions options;
  options.workDir = dir.path();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    dir.Write("p.xsl",
              std::string("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
                          " xmlns:run=\"urn:veltrane:run\"><xsl:output method=\"text\"/>"
                          "<xsl:template match=\"/\"><xsl:value-of select=\"run:pages-near(") +
                  c.count + ")\"/></xsl:template></xsl:stylesheet>");
    auto r = testsupport::RunVeltrane({"src/a.xml", "/t", dir / "p.xsl"}, options);
    // A refused call fails the page but not the run, so only the message tells the two outcomes
    // apart.
    EXPECT_EQ(r.exitCode, 0);
    const bool refused =
        r.out.find("run:pages-near takes a whole number of pages, not") != std::string::npos;
    EXPECT_EQ(refused, !c.taken) << r.out;
    if (c.taken) {
      // Only a.xml is given as a source, so the run has one page although b.xml lies beside it.
      // Any count above zero therefore yields just a.html, and zero yields an empty page.
      EXPECT_EQ(ReadFile(dir / "src/a.html"), std::string(c.count) == "0" ? "" : "a.html") << r.out;
    }
  }
}

}  // namespace

namespace {

// A stylesheet that takes the page list sees only the pages the run can
// write: not the page of a source that does not load, nor one that would
// replace a file the run reads. One that takes no list costs no such check.
TEST(ConversionPages, TheListLeavesOutPagesTheRunWillNotWrite) {
  testsupport::TempDir dir;
  dir.Write("src/a.xml", "<namespace name=\"a\"/>");
  dir.Write("src/broken.xml", "<namespace name=\"broken\">");
  dir.Write("src/ns.xml", "<namespace xmlns:p=\"urn:x\" name=\"ns\"><p:q/><r:q/></namespace>");
  // Its page, with /e xsl, is the run's stylesheet.
  dir.Write("src/p.xml", "<namespace name=\"p\"/>");
  dir.Write("src/p.xsl", kPagesStylesheet);
  testsupport::RunOptions options;
  options.workDir = dir.path();
  for (const char* jobs : {"VELTRANE_JOBS=1", "VELTRANE_JOBS=3"}) {
    SCOPED_TRACE(jobs);
    options.env = {jobs};
    auto r = testsupport::RunVeltrane({"src/*.xml", "/t", dir.path() + "/src/p.xsl", "/e", "xsl", "/b"},
                                      options);
    EXPECT_NE(r.out.find(testsupport::Console("ошибок - 3")), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(dir / "src/a.xsl"), "[a.xsl]a.xsl");
  }
}

}  // namespace
