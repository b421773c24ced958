// Stylesheets written for the Windows XSLT processor, with its extension
// functions, convert unchanged.
#include <gtest/gtest.h>

#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

// The members are deliberately out of visibility order: Poll is private but comes last, after the
// public and published ones. A page that grouped only neighbours, without sorting first, would
// show a second private heading.
const char kUnit[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<namespace name=\"uDemo\">\n"
    "  <class name=\"TSensor\">\n"
    "    <members>\n"
    "      <field name=\"FValue\" type=\"Double\" visibility=\"private\" />\n"
    "      <procedure name=\"Reset\" visibility=\"public\">\n"
    "      </procedure>\n"
    "      <function name=\"Read\" visibility=\"public\">\n"
    "        <parameters>\n"
    "          <retval type=\"Double\" />\n"
    "        </parameters>\n"
    "      </function>\n"
    "      <property name=\"Value\" visibility=\"published\" type=\"Double\" read=\"FValue\" />\n"
    "      <procedure name=\"Poll\" visibility=\"private\">\n"
    "      </procedure>\n"
    "    </members>\n"
    "  </class>\n"
    "</namespace>\n";

// Groups the members by visibility through msxsl:node-set and stamps a date
// with ms:format-date.
const char kGroupingStylesheet[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"\n"
    "    xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\" "
    "xmlns:ms=\"urn:schemas-microsoft-com:xslt\"\n"
    "    exclude-result-prefixes=\"msxsl ms\">\n"
    "  <xsl:output method=\"html\" encoding=\"utf-8\"/>\n"
    "  <xsl:template match=\"/namespace\">\n"
    "    <xsl:variable name=\"members\">\n"
    "      <xsl:for-each select=\"class/members/*\">\n"
    "        <xsl:sort select=\"@visibility\"/>\n"
    "        <m vis=\"{@visibility}\" kind=\"{local-name()}\" name=\"{@name}\"/>\n"
    "      </xsl:for-each>\n"
    "    </xsl:variable>\n"
    "    <html>\n"
    "      <head><title><xsl:value-of select=\"@name\"/></title></head>\n"
    "      <body>\n"
    "        <p>Собрано <xsl:value-of select=\"ms:format-date('2026-12-14T10:30:00+03:00', 'd MMMM "
    "yyyy', 'ru-RU')\"/>, <xsl:value-of select=\"ms:format-date('2026-12-14', 'dddd, MMM d', "
    "'en-US')\"/></p>\n"
    "        <xsl:for-each select=\"msxsl:node-set($members)/m[not(@vis = "
    "preceding-sibling::m[1]/@vis)]\">\n"
    "          <h2><xsl:value-of select=\"@vis\"/></h2>\n"
    "          <ul>\n"
    "            <xsl:for-each select=\"../m[@vis = current()/@vis]\">\n"
    "              <li><xsl:value-of select=\"concat(@kind, ' ', @name)\"/></li>\n"
    "            </xsl:for-each>\n"
    "          </ul>\n"
    "        </xsl:for-each>\n"
    "      </body>\n"
    "    </html>\n"
    "  </xsl:template>\n"
    "</xsl:stylesheet>\n";

// The stylesheet sorts the members into a variable, and msxsl:node-set makes that variable's
// content selectable as nodes. A heading is written where a member's visibility differs from the
// one before it, so private, private, public, public, published gives three headings.
TEST(MsxslConversion, GroupingAndDateStampGiveTheExactPage) {
  TempDir dir;
  dir.Write("src/uDemo.xml", kUnit);
  dir.Write("group.xsl", kGroupingStylesheet);
  testsupport::RunOptions options;
  // The source pattern is relative and resolves against this folder, while the stylesheet is
  // passed by its full path.
  options.workDir = dir.path();
  auto r = testsupport::RunVeltrane({"src/*.xml", "/t", dir / "group.xsl"}, options);
  EXPECT_EQ(r.out, testsupport::Transcript("Source:\nsrc\nuDemo.xml -> uDemo.html\n"
                                           "Файлов: - 1; обработано правильно - 1; ошибок - 0\n"));
  // Members of equal visibility keep their order in the source, so FValue stands before Poll and
  // Reset before Read. The same day is written in two languages: the ru-RU pattern puts the month
  // in the genitive, and the en-US one names the weekday. The stylesheet has no meta element; the
  // html output method adds it. The list with a single item has no line breaks inside, unlike the
  // lists of two.
  EXPECT_EQ(ReadFile(dir / "src/uDemo.html"),
            "<html>\n<head>\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
            "<title>uDemo</title>\n</head>\n<body>\n"
            "<p>Собрано 14 декабря 2026, Monday, Dec 14</p>\n"
            "<h2>private</h2>\n<ul>\n<li>field FValue</li>\n<li>procedure Poll</li>\n</ul>\n"
            "<h2>public</h2>\n<ul>\n<li>procedure Reset</li>\n<li>function Read</li>\n</ul>\n"
            "<h2>published</h2>\n<ul><li>property Value</li></ul>\n"
            "</body>\n</html>\n");
}

// The template never calls hello(), so the mere presence of the script block has to fail the file.
TEST(MsxslConversion, ScriptBlocksAreRefusedAndNeverRun) {
  TempDir dir;
  dir.Write("src/uDemo.xml", kUnit);
  dir.Write("script.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"\n"
            "    xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\" xmlns:user=\"urn:user\">\n"
            "  <msxsl:script language=\"JScript\" implements-prefix=\"user\">\n"
            "    function hello() { return 'hi'; }\n"
            "  </msxsl:script>\n"
            "  <xsl:template match=\"/\">page</xsl:template>\n"
            "</xsl:stylesheet>\n");
  testsupport::RunOptions options;
  options.workDir = dir.path();
  auto r = testsupport::RunVeltrane({"src/*.xml", "/t", dir / "script.xsl"}, options);
  // A result of 0 from rfind with start position 0 means that the output begins with this text.
  // What follows the message is left open, and the whole output is printed on a mismatch.
  EXPECT_EQ(r.out.rfind(testsupport::Transcript(
                            "src/uDemo.xml\n  EOleException: msxsl:script is not supported"),
                        0),
            0u)
      << r.out;
  // The refusal must also leave no page behind, not even an empty one.
  EXPECT_FALSE(testsupport::PathExists(dir / "src/uDemo.html"));
}

}  // namespace
