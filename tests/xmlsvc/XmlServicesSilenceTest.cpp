#include <gtest/gtest.h>

#include <string>

#include "XmlTestHelpers.h"
#include "support/ConsoleCapture.h"
#include "xmlsvc/XmlServices.h"

namespace {

using xmlsvctest::Compile;
using xmlsvctest::LoadText;
using xmlsvctest::OleFailure;
using xmlsvctest::Transform;

// Every kind of complaint the libraries make goes into exceptions or is
// dropped; none reaches standard output or standard error.
TEST(XmlServicesSilence, LibrariesNeverWriteToTheConsole) {
  const std::string head =
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"";
  std::string failures;
  testsupport::ConsoleCapture capture;
  for (const char* text : {"", "plain", "<a><b></a>", "<x:y/>", "<d>&undefined;</d>",
                           "<!DOCTYPE d SYSTEM \"/nonexistent.dtd\"><d/>"}) {
    LoadText(text);
  }
  for (const std::string& sheet :
       {std::string("<root/>"), head + "><xsl:bogus/></xsl:stylesheet>",
        head + "><xsl:template match=\"/\"><xsl:wrong/></xsl:template></xsl:stylesheet>",
        head + "><xsl:template match=\"/\"><xsl:value-of select=\"((\"/>"
               "</xsl:template></xsl:stylesheet>"}) {
    failures += OleFailure([&] { Compile(sheet); }) + "\n";
  }
  for (const std::string& body :
       {std::string("<xsl:message>just a note</xsl:message><r/>"),
        std::string("<xsl:message terminate=\"yes\">stop</xsl:message>"),
        std::string("<xsl:value-of select=\"$undeclared\"/>"),
        std::string("<xsl:copy-of select=\"document('/nonexistent/x.xml')\"/><r/>")}) {
    auto xsl =
        Compile(head + "><xsl:template match=\"/\">" + body + "</xsl:template></xsl:stylesheet>");
    failures += OleFailure([&] { Transform(*xsl, "<a/>"); }) + "\n";
  }
  std::string console = capture.Finish();
  EXPECT_EQ(console, "") << failures;
}

}  // namespace
