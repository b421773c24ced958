// What a transformation sees of a document: the XPath data model, never a
// silently shortened or lengthened text; while the document itself keeps
// its own form for saving.
#include <gtest/gtest.h>

#include <string>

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

// Lists every text node in brackets (after xsl:strip-space), then each i's
// child count and its kind, t and xml:lang attributes, then the namespace of
// the root element.
const std::string kProbe = Sheet(
    "<xsl:output method=\"text\"/><xsl:strip-space elements=\"*\"/>"
    "<xsl:template match=\"/\"><xsl:for-each select=\"//text()\">[<xsl:value-of select=\".\"/>]"
    "</xsl:for-each><xsl:for-each select=\"//*[local-name()='i']\">|<xsl:value-of "
    "select=\"count(node())\"/>,<xsl:value-of select=\"@kind\"/>,<xsl:value-of select=\"@t\"/>,"
    "<xsl:value-of select=\"@xml:lang\"/></xsl:for-each>|<xsl:value-of "
    "select=\"namespace-uri(/*)\"/></xsl:template>");

// The expected results are what xsltproc gives, and where it differs (an
// empty CDATA section) what the XPath data model asks for.
TEST(XmlDataModel, TransformationSeesTheDataModelAndTheDocumentKeepsItsForm) {
  const struct {
    const char* name;
    std::string document;
    const char* seen;
  } cases[] = {
      {"CDATA merged into the text around it", "<r><i>abc<![CDATA[def]]>ghi</i></r>",
       "[abcdefghi]|1,,,|"},
      {"whitespace CDATA beside whitespace is stripped as one node",
       "<r><i> <![CDATA[ ]]>\n</i><i>x<![CDATA[ ]]></i></r>", "[x ]|0,,,|1,,,|"},
      {"an empty CDATA section is no node", "<r><i><![CDATA[]]></i></r>", "|0,,,|"},
      {"CDATA from an internal entity",
       "<!DOCTYPE r [<!ENTITY c \"<![CDATA[<b>]]>\">]><r><i>a&c;z</i></r>", "[a<b>z]|1,,,|"},
      {"default attribute supplied, a given one kept",
       "<!DOCTYPE r [<!ATTLIST i kind CDATA \"dflt\">]><r><i/><i kind=\"own\"/></r>",
       "|0,dflt,,|0,own,,|"},
      {"tokenised and fixed defaults, xml:lang default",
       "<!DOCTYPE r [<!ATTLIST i t NMTOKENS \"  a   b \" xml:lang CDATA #FIXED \"ru\">]>"
       "<r><i/></r>",
       "|0,,a b,ru|"},
      {"implied and required attributes get nothing",
       "<!DOCTYPE r [<!ATTLIST i kind CDATA #IMPLIED t CDATA #REQUIRED>]><r><i/></r>", "|0,,,|"},
      {"first declaration binds",
       "<!DOCTYPE r [<!ATTLIST i kind CDATA \"one\"><!ATTLIST i kind CDATA \"two\">]><r><i/></r>",
       "|0,one,,|"},
      {"default namespace declaration puts unprefixed elements in it",
       "<!DOCTYPE r [<!ATTLIST r xmlns CDATA \"urn:q\">]><r><i/></r>", "|0,,,|urn:q"},
  };
  auto xsl = Compile(kProbe);
  for (const auto& c : cases) {
    auto doc = LoadText(c.document);
    ASSERT_TRUE(doc->DocumentElement()) << c.name << ": " << doc->LoadError();
    EXPECT_FALSE(doc->KnownInDataModelForm()) << c.name;
    std::string before = SaveText(*doc);
    EXPECT_EQ(Transform(*xsl, *doc), c.seen) << c.name;
    // CDATA stays CDATA and no attribute is added in what /l would save.
    EXPECT_EQ(SaveText(*doc), before) << c.name;
  }
}

// Documents without CDATA or a DOCTYPE are read as the parser left them:
// it must already have merged every run of text.
TEST(XmlDataModel, PlainDocumentsAreReadAsParsed) {
  // Longer than one read of the parser, with a reference in the middle.
  const std::string longText = std::string(10000, 'x') + "&amp;" + std::string(10000, 'y');
  const struct {
    const char* name;
    std::string document;
    std::string seen;
  } cases[] = {
      {"entity and character references inside a text", "<r><i>a&amp;b&#65;&#x42;c&lt;</i></r>",
       "[a&bABc<]|1,,,|"},
      {"texts apart around a comment and an instruction", "<r><i>a<!--x-->b<?p q?>c</i></r>",
       "[a][b][c]|5,,,|"},
      {"a text over several reads", "<r><i>" + longText + "</i></r>",
       "[" + std::string(10000, 'x') + "&" + std::string(10000, 'y') + "]|1,,,|"},
  };
  auto xsl = Compile(kProbe);
  for (const auto& c : cases) {
    auto doc = LoadText(c.document);
    ASSERT_TRUE(doc->DocumentElement()) << c.name << ": " << doc->LoadError();
    EXPECT_TRUE(doc->KnownInDataModelForm()) << c.name;
    EXPECT_EQ(Transform(*xsl, *doc), c.seen) << c.name;
  }
}

// A document loaded by the stylesheet is seen the same way.
TEST(XmlDataModel, DocumentsThatTheStylesheetReadsToo) {
  testsupport::TempDir dir;
  dir.Write("data.xml", "<!DOCTYPE r [<!ATTLIST i kind CDATA \"dflt\">]><r><i>a<![CDATA[b]]></i></r>");
  auto xsl = Compile(Sheet("<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                           "<xsl:for-each select=\"document('data.xml')//i\">"
                           "<xsl:value-of select=\"count(node())\"/>:<xsl:value-of select=\"text()\"/>:"
                           "<xsl:value-of select=\"@kind\"/></xsl:for-each></xsl:template>"),
                     dir / "style.xsl");
  EXPECT_EQ(Transform(*xsl, "<a/>"), "1:ab:dflt");
}

// Bytes after the root element are part of the document: what is no XML
// there makes it not well-formed (libxml2 alone takes a NUL for the end).
TEST(XmlDataModel, TrailingBytesThatAreNoXmlDoNotParse) {
  const struct {
    const char* name;
    std::string text;
    const char* error;  // LoadError; empty: the document loads
  } cases[] = {
      {"NUL bytes and garbage", std::string("<r>abcd</r>\0\0garbage", 20),
       "line 1, column 12: Extra content at the end of the document"},
      {"one NUL byte", std::string("<r/>\n\0", 6),
       "line 2, column 1: Extra content at the end of the document"},
      // The library's reason differs between its versions; the place is ours.
      {"NUL inside the root", std::string("<r>a\0b</r>", 10), "line 1, column 5: "},
      {"NUL after UTF-16 text", xmlsvctest::Utf16Le("<r/>") + std::string(2, '\0'),
       "Extra content at the end of the document"},
      {"comments, instructions and blanks after the root", "<r/>\n<!-- c -->\n<?p d?>\n\n", ""},
  };
  for (const auto& c : cases) {
    auto doc = LoadText(c.text);
    EXPECT_EQ(static_cast<bool>(doc->DocumentElement()), *c.error == '\0') << c.name;
    EXPECT_NE(doc->LoadError().find(c.error), std::string::npos) << c.name << ": " << doc->LoadError();
  }
}

// An external entity is never read; a document that uses one fails, naming
// it, instead of losing the entity's text. Declaring one is harmless.
TEST(XmlDataModel, ReferenceToAnExternalEntityFailsTheDocument) {
  testsupport::TempDir dir;
  dir.Write("x.txt", "XXX");
  const struct {
    const char* name;
    std::string text;
    const char* failure;
  } cases[] = {
      {"in content", "<!DOCTYPE r [<!ENTITY x SYSTEM \"x.txt\">]><r>A&x;B</r>",
       "The document refers to the external entity 'x', which is never loaded"},
      {"through an internal entity",
       "<!DOCTYPE r [<!ENTITY y SYSTEM \"x.txt\"><!ENTITY a \"1&y;2\">]><r>&a;</r>",
       "The document refers to the external entity 'y', which is never loaded"},
      {"in an attribute", "<!DOCTYPE r [<!ENTITY z SYSTEM \"x.txt\">]><r a=\"&z;\"/>",
       "The document refers to the external entity 'z', which is never loaded"},
      {"declared, never used", "<!DOCTYPE r [<!ENTITY x SYSTEM \"x.txt\">]><r>AB</r>", "(no exception)"},
  };
  for (const auto& c : cases) {
    auto doc = LoadText("<old/>");
    std::string expected = c.failure;
    if (expected != "(no exception)") expected = dir / "doc.xml: " + expected;
    EXPECT_EQ(OleFailure([&] { LoadText(*doc, c.text, dir / "doc.xml"); }), expected) << c.name;
    EXPECT_EQ(static_cast<bool>(doc->DocumentElement()), std::string(c.failure) == "(no exception)")
        << c.name;
  }
}

}  // namespace
