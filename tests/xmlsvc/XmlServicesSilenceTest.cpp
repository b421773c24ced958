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

#include <libxml/globals.h>
#include <libxml/xmlerror.h>
#include <libxslt/xsltutils.h>

namespace {

// Other code may reset the libraries' handlers to their defaults, which
// print to standard error. Each call installs its own and puts the others
// back, so the messages still end up in the exceptions.
TEST(XmlServicesSilence, HandlersResetByOtherCodeDoNotLeakMessages) {
  // Set up first: the one-time set-up installs handlers of its own.
  xmlsvc::InitializeXmlServices();
  xmlStructuredErrorFunc structured = xmlStructuredError;
  void* structuredContext = xmlStructuredErrorContext;
  xmlGenericErrorFunc generic = xmlGenericError;
  void* genericContext = xmlGenericErrorContext;
  xmlGenericErrorFunc xslt = xsltGenericError;
  void* xsltContext = xsltGenericErrorContext;
  std::string compileFailure, transformFailure;
  testsupport::ConsoleCapture capture;
  xsltSetGenericErrorFunc(nullptr, nullptr);
  xmlSetGenericErrorFunc(nullptr, nullptr);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  xmlGenericErrorFunc resetXslt = xsltGenericError;
  xmlGenericErrorFunc resetGeneric = xmlGenericError;
  compileFailure = OleFailure([] {
    Compile("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:template match=\"/\"><xsl:value-of select=\"1 +\"/></xsl:template></xsl:stylesheet>");
  });
  auto xsl = Compile("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                     "<xsl:template match=\"/\"><xsl:value-of select=\"$none\"/></xsl:template></xsl:stylesheet>");
  transformFailure = OleFailure([&] { Transform(*xsl, "<a/>"); });
  // What the other code set is what it finds afterwards.
  bool kept = xsltGenericError == resetXslt && xmlGenericError == resetGeneric &&
              xmlStructuredError == nullptr;
  xsltSetGenericErrorFunc(xsltContext, xslt);
  xmlSetGenericErrorFunc(genericContext, generic);
  xmlSetStructuredErrorFunc(structuredContext, structured);
  EXPECT_EQ(capture.Finish(), "");
  EXPECT_NE(compileFailure.find("could not compile select expression '1 +'"), std::string::npos)
      << compileFailure;
  EXPECT_NE(transformFailure.find("Variable 'none' has not been declared"), std::string::npos)
      << transformFailure;
  EXPECT_TRUE(kept);
}

}  // namespace
