// Every stylesheet of a run learns the run's pages and its own page's path.
#include <gtest/gtest.h>

#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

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
  EXPECT_EQ(ReadFile(dir / "src/a.html"), "a.html|b.html||3|a.html\nb.html");
  EXPECT_EQ(ReadFile(dir / "src/sub/b.html"), "a.html|sub/b.html||3|b.html\nsub/b.html");

  // A call the function cannot answer fails that page with the reason.
  dir.Write("q.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
            " xmlns:run=\"urn:veltrane:run\"><xsl:template match=\"/\">"
            "<xsl:value-of select=\"run:page-of('a', 'b')\"/></xsl:template></xsl:stylesheet>");
  r = testsupport::RunVeltrane({"src/a.xml", "/t", dir.path() + "/q.xsl"}, options);
  EXPECT_NE(r.out.find("run:page-of takes one argument"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(testsupport::Console("ошибок - 1")), std::string::npos) << r.out;
}

}  // namespace
