// Loading a source file into the converter's one document and writing it
// back.
#include <gtest/gtest.h>

#include "SourceSamples.h"
#include "engine/uMain.h"
#include "xmlsvc/XmlServices.h"
#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Streams.h"
#include "support/PlatformFacts.h"
#include "support/TempDir.h"

namespace {

using engine::TGenerateHTML;
using enginetest::kNotXml;
using enginetest::kUnit;
using testsupport::ReadFile;
using testsupport::TempDir;

// The first load takes its name from SourceFile, the second from its argument. Loading a file
// without a link second shows that Schema follows the newest document and does not keep the value
// of the one before.
TEST(SourceDocument, LoadTakesTheLinkAsFoundAndEmptiesItWhenThereIsNone) {
  TempDir dir;
  std::string linked =
      dir.Write("linked.xml", "<?xml-stylesheet type=\"text/xsl\" href=\" s.xsl \"?><r/>");
  std::string plain = dir.Write("plain.xml", "<r/>");
  TGenerateHTML g;
  g.SetSourceFile(linked);
  g.LoadFromFile();
  // The blanks stand inside the quotes and so belong to the value; trimming it would give "s.xsl".
  EXPECT_EQ(g.Schema(), " s.xsl ");
  g.LoadFromFile(plain);  // a name given: SourceFile is left alone
  EXPECT_EQ(g.Schema(), "");
  EXPECT_EQ(g.SourceFile(), linked);
}

TEST(SourceDocument, TextThatIsNoXmlFailsAndEmptiesTheLink) {
  TempDir dir;
  TGenerateHTML g;
  // Plain words, an empty file, and markup whose two elements are never closed: the last one
  // begins like a real unit but still has to fail as a whole.
  for (const std::string& text :
       {std::string("just text"), std::string(), std::string("<namespace name=\"u\"><class>")}) {
    // Each round starts from a good file with a link, so the empty Schema and the empty document
    // checked below are the work of the failed load and not a state left from construction.
    g.LoadFromFile(dir.Write("ok.xml", "<?xml-stylesheet type=\"text/xsl\" href=\"s\"?><r/>"));
    ASSERT_EQ(g.Schema(), "s");
    std::string file = dir.Write("bad.xml", text);
    try {
      g.LoadFromFile(file);
      ADD_FAILURE() << text;
    } catch (const rtl::Exception& e) {
      // The handler also takes classes derived from Exception, so the exact class is pinned down
      // by name.
      EXPECT_STREQ(e.ClassName(), "Exception");
      EXPECT_EQ(e.Message(), kNotXml);
    }
    EXPECT_EQ(g.Schema(), "");
    EXPECT_FALSE(g.GetDocument().FirstChild());
  }
}

TEST(SourceDocument, OpenFailuresAreFileOpenErrors) {
  TempDir dir;
  TGenerateHTML g;
  try {
    g.LoadFromFile(dir / "missing.xml");
    ADD_FAILURE();
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.ClassName(), "EFOpenError");
    EXPECT_EQ(e.Message(), "Cannot open file \"" + (dir / "missing.xml") + "\". " +
                               rtl::SystemErrorMessage(testsupport::kPlatform.fileNotFound));
  }
  // A file that another program holds open for writing.
  std::string held = dir.Write("held.xml", "<r/>");
  // The writer has to outlive the load below, because its open handle is what makes the load fail.
  rtl::TFileStream writer(held, rtl::FileMode::Create);
  EXPECT_THROW(g.LoadFromFile(held), rtl::EFOpenError);
}

TEST(SourceDocument, SecondLoadLeavesNothingOfTheFirst) {
  TempDir dir;
  TGenerateHTML g;
  g.LoadFromFile(dir.Write("a.xml", "<!-- a --><a/>"));
  g.LoadFromFile(dir.Write("b.xml", "<b/>"));
  rtl::TMemoryStream out;
  g.SaveToStream(out);
  EXPECT_EQ(out.Data().find("<a"), std::string::npos);
  EXPECT_NE(out.Data().find("<b/>"), std::string::npos);
}

TEST(SourceDocument, SaveWithLinkSetsItUnresolvedAndWithoutLinkKeepsTheDocument) {
  TempDir dir;
  TGenerateHTML g;
  g.LoadFromFile(dir.Write("a.xml", "<?xml-stylesheet type=\"text/xsl\" href=\"own.xsl\"?><r/>"));
  rtl::TMemoryStream untouched;
  g.SaveToStream(untouched);
  EXPECT_NE(untouched.Data().find("href=\"own.xsl\""), std::string::npos);

  // With AddLink on, saving puts Schema into the document in place of the link it came with; the
  // save above, with AddLink still off, wrote the document's own link.
  g.SetAddLink(true);
  g.SetSchema("xsl/doc.xsl");
  rtl::TMemoryStream linked;
  g.SaveToStream(linked);
  EXPECT_NE(linked.Data().find("<?xml-stylesheet type=\"text/xsl\" href=\"xsl/doc.xsl\"?>"),
            std::string::npos);
  EXPECT_EQ(linked.Data().find("own.xsl"), std::string::npos);

  // An empty path with AddLink on is refused before the first byte goes out, which is why the
  // stream must still be empty after the exception.
  g.SetSchema("");
  rtl::TMemoryStream nothing;
  try {
    g.SaveToStream(nothing);
    ADD_FAILURE();
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "Незадана схема преобразования");
  }
  EXPECT_EQ(nothing.Data(), "");
}

TEST(SourceDocument, WritingTheLinkBackChangesNothingElseInTheFile) {
  // Line ends, the byte-order mark, the declaration and the spelling of
  // empty elements all stay as the compiler wrote them.
  std::string crlf;
  // Doubles the sample with Windows line ends, so that the inserted line is checked against both
  // kinds.
  for (char c : kUnit) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& original : {kUnit, crlf}) {
    const std::string eol = original == crlf ? "\r\n" : "\n";
    TempDir dir;
    std::string file = dir.Write("uDemo.xml", original);
    TGenerateHTML g;
    g.SetSourceFile(file);
    g.LoadFromFile();
    g.SetAddLink(true);
    g.SetSchema("../doc.xsl");
    g.SaveToFile();
    std::string expected = original;
    // The link goes after the comment and right before the root element, followed by the line end
    // the file itself uses. Everything else in the expected text is the original, byte for byte.
    expected.insert(expected.find("<namespace"),
                    "<?xml-stylesheet type=\"text/xsl\" href=\"../doc.xsl\"?>" + eol);
    EXPECT_EQ(ReadFile(file), expected);
    // A second write with another path replaces the link in place.
    g.SetSchema("other.xsl");
    g.SaveToFile();
    std::string replaced = expected;
    // 10 is the length of "../doc.xsl"; the new name has nine characters, so the file shrinks by
    // one byte and nothing around the link moves.
    replaced.replace(replaced.find("../doc.xsl"), 10, "other.xsl");
    EXPECT_EQ(ReadFile(file), replaced);
  }
}

TEST(SourceDocument, LinkWrittenIntoTheTextMatchesTheDocument) {
  struct Case {
    const char* name;
    std::string text, expected;
  };
  const std::string link = "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>";
  // The link lands on a line of its own: after a comment that shares its line with the root, a
  // break is added on both sides. An old link behind the root goes together with its line end, so
  // "\r\n" remains once after the root. In the last case the "]" and ">" within the entity value
  // and the comment must not be taken for the end of the DOCTYPE, nor the "</r>" in the CDATA
  // section for an end tag.
  const Case cases[] = {
      {"NoProlog", "<r/>", link + "\n<r/>"},
      {"SameLineAfterComment", "<?xml version=\"1.0\"?>\n<!-- c --><r/>",
       "<?xml version=\"1.0\"?>\n<!-- c -->\n" + link + "\n<r/>"},
      {"OldLinkBeforeRoot",
       "<?xml-stylesheet type=\"text/css\" href=\"a.css\"?>\n"
       "<?xml-stylesheet type=\"text/xsl\" href=\"old.xsl\"?>\n<r>\n</r>\n",
       "<?xml-stylesheet type=\"text/css\" href=\"a.css\"?>\n" + link + "\n<r>\n</r>\n"},
      {"OldLinkAfterRoot", "<r/>\r\n<?xml-stylesheet type='text/xsl' href='old'?>\r\n",
       link + "\r\n<r/>\r\n"},
      {"DoctypeWithSubset",
       "<!DOCTYPE r [\n<!ENTITY e \"a]b>\">\n<!-- ] -->\n]>\n<r a=\"&gt;\">&e;<![CDATA[</r>]]></r>",
       "<!DOCTYPE r [\n<!ENTITY e \"a]b>\">\n<!-- ] -->\n]>\n" + link +
           "\n<r a=\"&gt;\">&e;<![CDATA[</r>]]></r>"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string file = dir.Write("a.xml", c.text);
    TGenerateHTML g;
    g.SetSourceFile(file);
    g.LoadFromFile();
    g.SetAddLink(true);
    g.SetSchema("s.xsl");
    g.SaveToFile();
    EXPECT_EQ(ReadFile(file), c.expected) << c.name;
  }
}

TEST(SourceDocument, TextInAnotherEncodingIsWrittenFromTheDocument) {
  TempDir dir;
  std::string file =
      dir.Write("a.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<r>\xC4\xE0</r>\n");
  TGenerateHTML g;
  g.SetSourceFile(file);
  g.LoadFromFile();
  g.SetAddLink(true);
  g.SetSchema("s.xsl");
  g.SaveToFile();
  // The two Cyrillic letters must come back as the single bytes C4 and E0, in keeping with the
  // declaration; written as UTF-8 they would take four bytes.
  EXPECT_EQ(ReadFile(file),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
            "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>\n<r>\xC4\xE0</r>\n");
}

TEST(SourceDocument, CreateDocumentKeepsAnExistingDocument) {
  TGenerateHTML g;
  xmlsvc::XmlDocument* first = &g.GetDocument();
  EXPECT_EQ(&g.GetDocument(), first);
  std::unique_ptr<xmlsvc::XmlDocument> doc = xmlsvc::XmlDocument::Create();
  xmlsvc::XmlDocument* raw = doc.get();
  // Switched on first, so that the last check shows CreateDocument turning it off on a document it
  // was handed, while the pointer comparison shows that it did not replace that document.
  doc->SetAsync(true);
  g.CreateDocument(doc);
  EXPECT_EQ(doc.get(), raw);
  EXPECT_FALSE(doc->Async());
}

}  // namespace
