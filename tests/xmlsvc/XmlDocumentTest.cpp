/*
 * Checks what xmlsvc::XmlDocument keeps from a load and writes in a save, what remains after a
 * load fails, and which edits of its top-level nodes it accepts. Helpers load from and save to
 * strings, list the top-level nodes as text and turn an exception into its message, so that the
 * tests can compare plain strings. Several tests load into the same document object repeatedly,
 * which would expose anything left over from the load before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "XmlTestHelpers.h"
#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "xmlsvc/XmlServices.h"

namespace {

using xmlsvctest::LoadText;
using xmlsvctest::OleFailure;
using xmlsvctest::SaveText;
using xmlsvctest::TopLevel;

struct RoundTripCase {
  const char* name;
  // A std::string, because UTF-16 input holds zero bytes at which a C string would end.
  std::string input;
  std::string expected;  // empty: the input itself
};

// What is read is written back: declaration, comments, processing
// instructions, whitespace, CDATA and non-ASCII text in the document's own
// encoding, never as character references.
TEST(XmlDocumentRoundTrip, SavesWhatWasRead) {
  // This text must come back byte for byte, tabs and escaped characters included. It ends in a
  // newline because a save writes one after the root, as the case without a declaration shows.
  const std::string delphiDoc =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<!-- Сгенерировано компилятором -->\n"
      "<?xml-stylesheet type=\"text/xsl\" href=\"doc.xsl\"?>\n"
      "<namespace name=\"Unit1\">\n"
      "  <class name=\"TForm1\" file=\"Unit1.pas\" line=\"10\">\n"
      "    <devnotes>\n"
      "\t\t<summary>Главная форма &amp; &lt;окно&gt;</summary>\n"
      "    </devnotes>\n"
      "    <?pi inside?><![CDATA[a < b]]>\n"
      "  </class>\n"
      "</namespace>\n";
  // Three cases expect something other than their input: the byte-order mark goes, a missing
  // declaration or encoding is filled in as UTF-8, and an entity reference is replaced by its text
  // while its declaration stays.
  const RoundTripCase cases[] = {
      {"delphi doc in utf-8", delphiDoc, ""},
      {"byte-order mark dropped, rest kept", "\xEF\xBB\xBF" + delphiDoc, delphiDoc},
      {"no declaration: UTF-8 text, not references", "<d>Привет</d>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<d>Привет</d>\n"},
      {"utf-16 stays utf-16",
       xmlsvctest::Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<d>Ж</d>\n"), ""},
      {"windows-1251 stays windows-1251",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<d>\xCF\xF0\xE8\xE2\xE5\xF2</d>\n", ""},
      {"koi8-r stays koi8-r",
       "<?xml version=\"1.0\" encoding=\"koi8-r\"?>\n<d>\xF0\xD2\xC9\xD7\xC5\xD4</d>\n", ""},
      {"cp866 stays cp866",
       "<?xml version=\"1.0\" encoding=\"cp866\"?>\n<d>\x8F\xE0\xA8\xA2\xA5\xE2</d>\n", ""},
      {"internal subset kept, entity expanded",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE d [\n<!ENTITY who \"мир\">\n]>\n<d>привет, &who;</d>\n",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE d [\n<!ENTITY who \"мир\">\n]>\n"
       "<d>привет, мир</d>\n"},
  };
  auto doc = xmlsvc::XmlDocument::Create();
  for (const auto& c : cases) {
    LoadText(*doc, c.input);
    EXPECT_EQ(SaveText(*doc), c.expected.empty() ? c.input : c.expected) << c.name;
  }
}

// Text that does not parse raises no exception: Load returns normally and leaves the document
// empty, with a null handle and a save that writes nothing, not even a declaration. Callers have
// to look for a root element to notice it.
TEST(XmlDocumentLoad, TextThatDoesNotParseLeavesNoNodes) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"plain text", "just some words"},
      {"empty", ""},
      {"truncated inside the root", "<?xml version=\"1.0\"?>\n<doc><a>text</a>"},
      {"undeclared element prefix", "<x:doc/>"},
      {"undeclared attribute prefix", "<doc a:b=\"1\"/>"},
      {"two roots", "<a/><b/>"},
      {"undefined entity", "<d>&nope;</d>"},
      {"utf-16 without a root", std::string("\xFF\xFE<\0!\0-\0-\0x\0-\0-\0>\0", 16)},
  };
  auto doc = xmlsvc::XmlDocument::Create();
  for (const auto& c : cases) {
    // Each case starts from a document with nodes, so that the emptiness checked below comes from
    // the failed load and not from the case before.
    LoadText(*doc, "<?keep?><old/>");
    ASSERT_TRUE(doc->FirstChild());
    EXPECT_NO_THROW(LoadText(*doc, c.text)) << c.name;
    EXPECT_FALSE(doc->FirstChild()) << c.name;
    EXPECT_FALSE(doc->DocumentElement()) << c.name;
    EXPECT_EQ(doc->Handle(), nullptr) << c.name;
    EXPECT_EQ(SaveText(*doc), "") << c.name;
  }
}

TEST(XmlDocumentLoad, EachLoadReplacesTheWholeContent) {
  auto doc = LoadText("<!--first--><?a b?><first/>");
  LoadText(*doc, "<second/>");
  EXPECT_EQ(TopLevel(*doc), "element:second");
  // A processing instruction made but never inserted goes with the content.
  doc->CreateProcessingInstruction("loose", "x");
  LoadText(*doc, "<?xml version=\"1.0\"?><third>Ж</third>");
  EXPECT_EQ(TopLevel(*doc), "element:third");
  // The declaration that was read named no encoding; the save adds UTF-8.
  EXPECT_EQ(SaveText(*doc), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<third>Ж</third>\n");
}

// The scratch document that reads a stylesheet link gets UTF-16 text
// without a byte-order mark or declaration.
TEST(XmlDocumentLoad, Utf16WithoutByteOrderMarkIsRead) {
  const std::string le =
      xmlsvctest::Utf16Le("<xml-stylesheet type=\"text/xsl\" href=\"Папка/a.xsl\" />", false);
  std::string be;
  // Swaps the two bytes of each unit to get big-endian text: "<" is 3C 00 in `le` and 00 3C in
  // `be`.
  for (std::size_t i = 0; i + 1 < le.size(); i += 2) be += std::string{le[i + 1], le[i]};
  // Both entries of the braced list need one type for the loop to deduce, hence the cast of &be to
  // a pointer to const.
  for (const std::string* text : {&le, static_cast<const std::string*>(&be)}) {
    auto doc = LoadText(*text);
    xmlsvc::XmlNode element = doc->FirstChild();
    ASSERT_TRUE(element) << (text == &be ? "big-endian" : "little-endian");
    EXPECT_EQ(element.NodeName(), "xml-stylesheet");
    // Items count from 0 in document order, so 1 is href, after type.
    EXPECT_EQ(element.Attributes().Item(1).NodeValue(), "Папка/a.xsl");
  }
}

// A stream that fails makes Load throw, unlike text that does not parse; the old content is gone
// in both cases.
TEST(XmlDocumentLoad, FailingStreamFailsWithItsMessageAndLeavesNoNodes) {
  std::string text = "<doc>" + std::string(100000, 'x') + "</doc>";
  auto doc = LoadText("<old/>");
  xmlsvctest::BrokenStream stream(text, 20000);
  EXPECT_EQ(OleFailure([&] { doc->Load(stream); }), "Stream read error");
  EXPECT_FALSE(doc->FirstChild());
}

// A write error reaches the caller as an exception, so a cut-off output cannot pass for a finished
// save.
TEST(XmlDocumentSave, FailingStreamFailsTheSave) {
  auto doc = LoadText("<doc>" + std::string(100000, 'x') + "</doc>");
  xmlsvctest::BrokenStream stream("", 1000);
  EXPECT_EQ(OleFailure([&] { doc->Save(stream); }), "Stream write error");
}

TEST(XmlNodeOps, WalkNamesValuesAndAttributes) {
  auto doc = LoadText(
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE r>\n"
      "<!-- note -->\n"
      "<?xml-stylesheet type='text/xsl'  href=\"a&amp;b.xsl\"?>\n"
      "<p:r xmlns:p=\"urn:p\" p:x=\"1\" y=\"a\tb &lt;\">text<e/></p:r>\n"
      "<?after data?>");
  // The XML declaration is no node, so the list starts with the doctype.
  EXPECT_EQ(TopLevel(*doc), "doctype comment pi:xml-stylesheet element:p:r pi:after");

  xmlsvc::XmlNode pi = doc->FirstChild().NextSibling().NextSibling();
  EXPECT_EQ(pi.NodeType(), xmlsvc::kProcessingInstructionNode);
  // XML expands no references inside an instruction, so its value is the raw text, with both kinds
  // of quotes, the double blank and "&amp;" as written. What looks like attributes there is only
  // text, and Attributes() gives an empty map.
  EXPECT_EQ(pi.NodeValue(), "type='text/xsl'  href=\"a&amp;b.xsl\"");
  EXPECT_FALSE(pi.Attributes());
  EXPECT_EQ(doc->FirstChild().NextSibling().NodeValue(), " note ");

  xmlsvc::XmlNode root = doc->DocumentElement();
  EXPECT_EQ(root, pi.NextSibling());
  xmlsvc::XmlNamedNodeMap attributes = root.Attributes();
  // The root carries three attribute-like entries, but the namespace declaration xmlns:p is not
  // counted, which leaves p:x and y.
  ASSERT_EQ(attributes.Length(), 2);
  EXPECT_EQ(attributes.Item(0).NodeName(), "p:x");
  EXPECT_EQ(attributes.Item(0).NodeType(), xmlsvc::kAttributeNode);
  EXPECT_EQ(attributes.Item(1).NodeName(), "y");
  // XML turns a literal tab in an attribute value into a space and expands the reference, so "a\tb
  // &lt;" reads as "a b <".
  EXPECT_EQ(attributes.Item(1).NodeValue(), "a b <");
  // An index outside 0 to 1 gives an empty node, which tests false, and no exception.
  EXPECT_FALSE(attributes.Item(2));
  EXPECT_FALSE(attributes.Item(-1));

  xmlsvc::XmlNode text = root.FirstChild();
  EXPECT_EQ(text.NodeType(), xmlsvc::kTextNode);
  EXPECT_EQ(text.NodeValue(), "text");
  EXPECT_EQ(text.NextSibling().NodeName(), "e");
  EXPECT_FALSE(text.NextSibling().NextSibling());
  // Five steps from the doctype pass the comment, the instruction, the root and the last
  // instruction, and end on an empty node.
  EXPECT_FALSE(
      doc->FirstChild().NextSibling().NextSibling().NextSibling().NextSibling().NextSibling());

  // An empty node answers these calls with empty results, so a chain of them may run off the tree
  // without a check at each step.
  xmlsvc::XmlNode none;
  EXPECT_FALSE(none.FirstChild());
  EXPECT_EQ(none.NodeType(), 0);
  EXPECT_EQ(none.NodeName(), "");
  EXPECT_EQ(none.Attributes().Length(), 0);
}

TEST(XmlNodeOps, InsertBeforeTheRootAndRemove) {
  auto doc = LoadText(
      "<?xml version=\"1.0\"?>\n<!-- c -->\n<?xml-stylesheet type=\"text/xsl\" href=\"old.xsl\"?>\n"
      "<doc/>");
  xmlsvc::XmlNode old = doc->FirstChild().NextSibling();
  // The data is taken as it stands: a bare "&" and a backslash are allowed in an instruction and
  // are saved unescaped.
  xmlsvc::XmlNode link =
      doc->CreateProcessingInstruction("xml-stylesheet", "type=\"text/xsl\" href=\"a&b\\x.xsl\"");
  EXPECT_EQ(link.NodeName(), "xml-stylesheet");
  EXPECT_EQ(TopLevel(*doc), "comment pi:xml-stylesheet element:doc");  // not in the tree yet
  doc->RemoveChild(old);
  // Inserting before the root puts the new link where the old one was, after the comment.
  doc->InsertBefore(link, doc->DocumentElement());
  EXPECT_EQ(SaveText(*doc),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n"
            "<?xml-stylesheet type=\"text/xsl\" href=\"a&b\\x.xsl\"?>\n<doc/>\n");
  // Moving a node that is already in the tree, and appending at the end.
  doc->InsertBefore(doc->FirstChild(), xmlsvc::XmlNode());
  // The comment shows once, at the end: inserting a node that is already in the tree takes it from
  // its old place.
  EXPECT_EQ(TopLevel(*doc), "pi:xml-stylesheet element:doc comment");
}

// Each action must throw and leave the document as it was. Insertion and removal work on the top
// level only, with nodes of the same document, and elements cannot be inserted there.
TEST(XmlNodeOps, RefusedEdits) {
  auto doc = LoadText("<doc><inner/></doc>");
  auto other = LoadText("<other/>");
  xmlsvc::XmlNode inner = doc->DocumentElement().FirstChild();
  // Valid but never inserted, so it serves both as the node for the refused insertion and as the
  // one that is not in the tree.
  xmlsvc::XmlNode pi = doc->CreateProcessingInstruction("t", "d");
  // XML reserves the target "xml" in whatever case its letters are, hence "XmL"; "?>" within the
  // data would end the instruction too soon.
  const struct {
    const char* name;
    std::function<void()> action;
  } cases[] = {
      {"empty target", [&] { doc->CreateProcessingInstruction("", "d"); }},
      {"target xml", [&] { doc->CreateProcessingInstruction("XmL", "d"); }},
      {"target with a blank", [&] { doc->CreateProcessingInstruction("a b", "d"); }},
      {"data that closes early", [&] { doc->CreateProcessingInstruction("t", "a?>b"); }},
      {"data not UTF-8", [&] { doc->CreateProcessingInstruction("t", "\xFF"); }},
      {"insert before a nested node", [&] { doc->InsertBefore(pi, inner); }},
      {"insert a node of another document", [&] { doc->InsertBefore(other->FirstChild(), {}); }},
      {"insert an element", [&] { doc->InsertBefore(doc->DocumentElement(), {}); }},
      {"insert nothing", [&] { doc->InsertBefore(xmlsvc::XmlNode(), {}); }},
      {"remove a nested node", [&] { doc->RemoveChild(inner); }},
      {"remove a node not in the tree", [&] { doc->RemoveChild(pi); }},
  };
  for (const auto& c : cases) {
    // OleFailure gives "(no exception)" when the action returns normally, so any other text means
    // that it was refused.
    EXPECT_NE(OleFailure(c.action), "(no exception)") << c.name;
  }
  // The actions share one document, so this single save shows that none of them changed it.
  EXPECT_EQ(SaveText(*doc), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc><inner/></doc>\n");
}

// With no root to stand before, an empty reference node still works and appends the instruction as
// the only node.
TEST(XmlNodeOps, InstructionInAnEmptyDocument) {
  auto doc = xmlsvc::XmlDocument::Create();
  xmlsvc::XmlNode pi = doc->CreateProcessingInstruction("t", "d");
  doc->InsertBefore(pi, xmlsvc::XmlNode());
  EXPECT_EQ(TopLevel(*doc), "pi:t");
}

}  // namespace
