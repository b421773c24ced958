/*
 * Gives stylesheets to a template and checks which ones it takes and how it turns down the rest.
 * SetStylesheet compiles the document it is handed and throws when it cannot be used; after a
 * failure, or after null, the template is empty and CreateProcessor fails. Accepted stylesheets
 * are mostly run as well, so that their output proves the compilation right. Tests with modules
 * write them to a temporary folder and give Compile a path there, against which the references are
 * resolved.
 */
#include <gtest/gtest.h>

#include <string>

#include "LocalListener.h"
#include "XmlTestHelpers.h"
#include "support/TempDir.h"
#include "xmlsvc/XmlServices.h"

namespace {

using xmlsvctest::Compile;
using xmlsvctest::LoadText;
using xmlsvctest::OleFailure;
using xmlsvctest::SaveText;
using xmlsvctest::Sheet;
using xmlsvctest::Transform;

// The start tag is 79 characters long. With the 24 of the xsl:template tag, the text of the first
// refusal case ends after column 103, and the parser reports column 104.
const std::string kOpen =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">";
const std::string kClose = "</xsl:stylesheet>";

TEST(XslTemplateRefusal, UnusableStylesheetsFailWithTheLibrarysText) {
  const struct {
    const char* name;
    std::string stylesheet;
    const char* expected;  // part of the message
  } cases[] = {
      {"does not parse", kOpen + "<xsl:template match=\"/\">",
       "The stylesheet does not parse: line 1, column 104: Premature end of data in tag template"},
      {"empty document", "", "The stylesheet does not parse: line 1, column 1: Document is empty"},
      {"not a stylesheet", "<root><a/></root>", "document is not a stylesheet"},
      {"unknown xsl: element in a template",
       Sheet("<xsl:template match=\"/\"><r><xsl:bogus/></r></xsl:template>"), "unknown xsl:bogus"},
      {"unknown top-level xsl: element", Sheet("<xsl:bogus/>"), "unknown bogus element"},
      {"bad expression",
       Sheet("<xsl:template match=\"/\"><xsl:value-of select=\"1 +\"/></xsl:template>"),
       "could not compile select expression '1 +'"},
      {"missing import", Sheet("<xsl:import href=\"/nonexistent/none.xsl\"/>"),
       "/nonexistent/none.xsl"},
  };
  for (const auto& c : cases) {
    auto xsl = xmlsvc::XslTemplate::Create();
    // A good stylesheet goes in first, so that the check at the end of the loop can tell a
    // template emptied by the failure from one that never had a stylesheet.
    xsl->SetStylesheet(LoadText(Sheet("<xsl:template match=\"/\"/>")).get());
    // The temporary document lives until the end of the full expression, so the pointer is valid
    // throughout SetStylesheet. No path is given, and the position is therefore told as line and
    // column without a file name.
    std::string message = OleFailure([&] { xsl->SetStylesheet(LoadText(c.stylesheet).get()); });
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << c.name;
    EXPECT_NE(message.back(), '.') << c.name;
    // The stylesheet set before is gone too.
    EXPECT_EQ(OleFailure([&] { xsl->CreateProcessor(); }), "No stylesheet has been set") << c.name;
  }
}

TEST(XslTemplateRefusal, UnknownInstructionInAnIncludedStylesheet) {
  testsupport::TempDir dir;
  dir.Write("inc.xsl", Sheet("<xsl:template name=\"t\"><xsl:frobnicate/></xsl:template>"));
  // The file main.xsl is never written: its path serves as the base for inc.xsl, and the text
  // comes from memory.
  std::string message =
      OleFailure([&] { Compile(Sheet("<xsl:include href=\"inc.xsl\"/>"), dir / "main.xsl"); });
  EXPECT_NE(message.find("unknown xsl:frobnicate"), std::string::npos) << message;
}

// What libxslt accepts and runs correctly is not refused.
TEST(XslTemplateAccepted, ValidStylesheetsOfEveryShape) {
  // Version 2.0 switches on forwards-compatible processing, where an unknown instruction runs its
  // fallback. In the long case g is x and my:twice makes it xx, the key finds one node, which
  // xsl:number counts as 1, and the CDATA text is written unescaped by the text method: xx1<&>.
  // The unknown xsl: element inside my:data is data, not an instruction, and must not be refused.
  const struct {
    const char* name;
    std::string stylesheet;
    const char* output;
  } cases[] = {
      {"forwards-compatible unknown element with fallback",
       "<xsl:stylesheet version=\"2.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
       "<xsl:output method=\"text\"/><xsl:template match=\"/\"><xsl:future>"
       "<xsl:fallback>fb</xsl:fallback></xsl:future></xsl:template>" +
           kClose,
       "fb"},
      {"literal result element as stylesheet",
       "<out xsl:version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
       "<xsl:value-of select=\"/in\"/></out>",
       "<?xml version=\"1.0\"?>\n<out>x</out>\n"},
      {"every instruction, data elements, EXSLT function, CDATA, message",
       "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
       " xmlns:func=\"http://exslt.org/functions\" xmlns:my=\"urn:my\""
       " extension-element-prefixes=\"func\">"
       "<xsl:output method=\"text\"/>"
       "<my:data><xsl:not-an-instruction/></my:data>"
       "<xsl:key name=\"k\" match=\"in\" use=\".\"/>"
       "<xsl:attribute-set name=\"s\"><xsl:attribute name=\"a\">"
       "<xsl:value-of select=\"1\"/></xsl:attribute></xsl:attribute-set>"
       "<xsl:variable name=\"g\"><xsl:for-each select=\"/in\"><xsl:value-of select=\".\"/>"
       "</xsl:for-each></xsl:variable>"
       "<func:function name=\"my:twice\"><xsl:param name=\"s\"/>"
       "<func:result select=\"concat($s, $s)\"/></func:function>"
       "<xsl:template match=\"/\"><xsl:message>note</xsl:message>"
       "<xsl:choose><xsl:when test=\"false()\">no</xsl:when><xsl:otherwise>"
       "<xsl:value-of select=\"my:twice($g)\"/></xsl:otherwise></xsl:choose>"
       "<xsl:call-template name=\"t\"><xsl:with-param name=\"p\" select=\"key('k','x')\"/>"
       "</xsl:call-template><![CDATA[<&>]]></xsl:template>"
       "<xsl:template name=\"t\"><xsl:param name=\"p\"/><xsl:for-each select=\"$p\">"
       "<xsl:sort select=\".\"/><xsl:number/></xsl:for-each></xsl:template>" +
           kClose,
       "xx1<&>"},
  };
  for (const auto& c : cases) {
    // The output is declared outside the lambda so that it can be compared afterwards; it stays
    // empty if compiling or running throws. OleFailure answers (no exception) when nothing was
    // thrown.
    std::string output;
    std::string message = OleFailure([&] {
      auto xsl = Compile(c.stylesheet);
      output = Transform(*xsl, "<in>x</in>");
    });
    EXPECT_EQ(message, "(no exception)") << c.name;
    EXPECT_EQ(output, c.output) << c.name;
  }
}

TEST(XslTemplateAccepted, CompilingLeavesTheStylesheetDocumentAlone) {
  // libxml2 writes namespace declarations before attributes, as here.
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" +
                     std::string(
                         "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                         "version=\"1.0\">") +
                     ("\n  <xsl:strip-space elements=\"*\"/>\n  <xsl:template match=\"/\">"
                      "<r>  <xsl:text> t </xsl:text>  </r></xsl:template>\n") +
                     kClose + "\n";
  auto doc = LoadText(text);
  auto xsl = xmlsvc::XslTemplate::Create();
  xsl->SetStylesheet(doc.get());
  // Compiling with libxslt removes blank text from the tree it works on, so the caller's document
  // must be saved with its line breaks and indents intact.
  EXPECT_EQ(SaveText(*doc), text);
  // The blanks around xsl:text are dropped from the template, while those inside it are kept,
  // which leaves one blank on each side of t.
  EXPECT_EQ(Transform(*xsl, "<a/>"), "<?xml version=\"1.0\"?>\n<r> t </r>\n");
}

TEST(XslTemplateAccepted, RelativeReferencesResolveAgainstTheStylesheetsLocation) {
  testsupport::TempDir dir;
  // The blank and the Cyrillic letters have to be escaped in a URI and turned back into a file
  // name. A slip in either direction would leave the modules or data.xml unfound.
  std::string folder = dir.MakeDir("with blank/Папка");
  dir.Write("with blank/Папка/inc/imported.xsl",
            Sheet("<xsl:template name=\"imp\">imported;</xsl:template>"));
  dir.Write("with blank/Папка/inc/included.xsl",
            Sheet("<xsl:template name=\"inc\">included;</xsl:template>"));
  dir.Write("with blank/Папка/data.xml", "<data>из файла</data>");
  // The import, the include and document() each resolve a name against the path of the stylesheet.
  // The input document comes from a string, so it offers no folder in which data.xml could be
  // found.
  auto xsl = Compile(
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:import href=\"inc/imported.xsl\"/><xsl:include href=\"inc/included.xsl\"/>"
      "<xsl:output method=\"text\" encoding=\"utf-8\"/>"
      "<xsl:template match=\"/\"><xsl:call-template name=\"imp\"/><xsl:call-template name=\"inc\"/>"
      "<xsl:value-of select=\"document('data.xml')/data\"/></xsl:template>" +
          kClose,
      folder + "/style.xsl");
  EXPECT_EQ(Transform(*xsl, "<in/>"), "imported;included;из файла");
}

TEST(XslTemplateRefusal, NoStylesheetFromTheNetwork) {
  // The listener shows that the address was not even tried, while the message must still tell the
  // user which module could not be had.
  xmlsvctest::LocalListener listener;
  std::string message =
      OleFailure([&] { Compile(Sheet("<xsl:import href=\"" + listener.Url() + "a.xsl\"/>")); });
  EXPECT_NE(message.find(listener.Url() + "a.xsl"), std::string::npos) << message;
  EXPECT_FALSE(listener.WasContacted());
}

TEST(XslTemplateRefusal, NullDropsTheStylesheet) {
  auto xsl = Compile(Sheet("<xsl:template match=\"/\"/>"));
  // The processor is created once before the drop, so that the later failure can be put down to
  // the null and to nothing else.
  EXPECT_NO_THROW(xsl->CreateProcessor());
  xsl->SetStylesheet(nullptr);
  EXPECT_EQ(OleFailure([&] { xsl->CreateProcessor(); }), "No stylesheet has been set");
}

}  // namespace

namespace {

// The leading blank is needed because the text is inserted into the start tag of the stylesheet.
const std::string kMsxsl = " xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\"";

// msxsl:script is refused wherever it stands, also in a module that the
// stylesheet imports or includes, however deep.
TEST(XslTemplateRefusal, ScriptInAModule) {
  testsupport::TempDir dir;
  dir.Write("script.xsl", Sheet("<msxsl:script language=\"JScript\">x</msxsl:script>", kMsxsl));
  dir.Write("middle.xsl", Sheet("<xsl:import href=\"script.xsl\"/>"));
  // A module without a script is the counterpart: it shows that the refusals come from
  // msxsl:script and not from importing as such.
  dir.Write("clean.xsl", Sheet("<xsl:template name=\"t\"/>"));
  const struct {
    const char* name;
    std::string declaration;
    const char* expected;
  } cases[] = {
      {"imported", "<xsl:import href=\"script.xsl\"/>", "msxsl:script is not supported; the stylesheet is refused"},
      {"included", "<xsl:include href=\"script.xsl\"/>", "msxsl:script is not supported; the stylesheet is refused"},
      {"imported by an import", "<xsl:import href=\"middle.xsl\"/>",
       "msxsl:script is not supported; the stylesheet is refused"},
      {"clean module", "<xsl:import href=\"clean.xsl\"/>", "(no exception)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OleFailure([&] { Compile(Sheet(c.declaration), dir / "main.xsl"); }), c.expected) << c.name;
  }
}

// Modules count each time they are loaded: a chain whose every module
// imports the next twice doubles at each step. Past the limit the
// stylesheet is refused at once instead of exhausting memory.
TEST(XslTemplateRefusal, TooManyModules) {
  testsupport::TempDir dir;
  // Module number i is loaded 2^i times, so the whole chain from m0 to m12 comes to 2^13 - 1 =
  // 8191 loads, far past 1000. Starting at m3 would still give 1023, so m4 with its 511 is the
  // longest tail that passes.
  const int depth = 12;  // 2^12 loads
  auto module = [](int i) { return std::string("m").append(std::to_string(i)).append(".xsl"); };
  for (int i = 0; i < depth; ++i) {
    std::string import = std::string("<xsl:import href=\"").append(module(i + 1)).append("\"/>");
    dir.Write(module(i), Sheet(import + import));
  }
  // The last module imports nothing and ends the chain; without it the imports of the module
  // before it would fail for a missing file.
  dir.Write(module(depth), Sheet("<xsl:template name=\"leaf\"/>"));
  EXPECT_EQ(OleFailure([&] { Compile(Sheet("<xsl:import href=\"m0.xsl\"/>"), dir / "main.xsl"); }),
            "The stylesheet loads more than 1000 modules with xsl:import and xsl:include");
  // From m4 the chain loads 2^9 - 1 modules, under the limit.
  EXPECT_EQ(OleFailure([&] { Compile(Sheet("<xsl:import href=\"m4.xsl\"/>"), dir / "main.xsl"); }),
            "(no exception)");
}

}  // namespace
