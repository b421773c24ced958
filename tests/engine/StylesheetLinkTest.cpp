// Finding and setting the "xml-stylesheet" link of a loaded document.
#include <gtest/gtest.h>

#include "engine/StylesheetLink.h"
#include "rtl/Exceptions.h"
#include "rtl/Streams.h"

namespace {

using engine::FindStylesheetLink;
using engine::SetStylesheetLink;

// Text that does not parse gives no exception here but a document without nodes, which the test
// for such texts depends on.
std::unique_ptr<xmlsvc::XmlDocument> Parse(const std::string& text) {
  xmlsvc::InitializeXmlServices();
  auto doc = xmlsvc::XmlDocument::Create();
  rtl::TMemoryStream stream(text);
  doc->Load(stream);
  return doc;
}

std::string Serialise(const xmlsvc::XmlDocument& doc) {
  rtl::TMemoryStream out;
  doc.Save(out);
  std::string s = out.Data();
  // Only the part after the XML declaration matters here.
  auto decl = s.find("?>\n");
  // The 3 skips "?>" and its line end, so a saved "<r/>" compares as "<r/>\n" whatever the
  // declaration says.
  return s.compare(0, 5, "<?xml") == 0 && decl != std::string::npos ? s.substr(decl + 3) : s;
}

// Which instruction was found: its position among the document's top-level
// nodes, or -1.
int PositionOf(const xmlsvc::XmlDocument& doc, const xmlsvc::XmlNode& node) {
  // Counts from 0 along the top level alone. An empty node equals none of the nodes visited, so it
  // ends in -1, as would an instruction inside an element.
  int i = 0;
  for (auto n = doc.FirstChild(); n; n = n.NextSibling(), ++i) {
    if (n == node) return i;
  }
  return -1;
}

// A position of -1 means that no instruction was accepted. An empty href alone does not say so:
// "NoHref" expects an empty href at position 0.
struct FindCase {
  const char* name;
  std::string text;
  std::string href;
  int position;
};

class FindLinkTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindLinkTest, FindsTheFirstAcceptedInstruction) {
  auto doc = Parse(GetParam().text);
  // Starts with a wrong value, so that cases expecting "" prove the call clears the variable even
  // when it finds nothing.
  std::string href = "stale";
  xmlsvc::XmlNode node;
  FindStylesheetLink(*doc, href, node);
  EXPECT_EQ(href, GetParam().href);
  EXPECT_EQ(PositionOf(*doc, node), GetParam().position);
}

// Target and type must match exactly, case and blanks included, and the instruction must stand at
// the top level, before or after the root. Data that does not parse as name="value" pairs rules
// out its own instruction and the search goes on: in "UnparsedThenAccepted" position 0 is passed
// over and 1 is taken. References are resolved, so "&#x416;" reads as "Ж", and a tab or line break
// within a value becomes a blank.
INSTANTIATE_TEST_SUITE_P(
    StylesheetLink, FindLinkTest,
    ::testing::Values(
        FindCase{"CssThenXsl",
                 "<?xml-stylesheet type=\"text/css\" href=\"a.css\"?>"
                 "<?xml-stylesheet type=\"text/xsl\" href=\"b.xsl\"?><r/>",
                 "b.xsl", 1},
        FindCase{"FirstOfTwoWins",
                 "<?xml-stylesheet type=\"text/xsl\" href=\"1.xsl\"?>"
                 "<?xml-stylesheet type=\"text/xsl\" href=\"2.xsl\"?><r/>",
                 "1.xsl", 0},
        FindCase{"TargetCaseMatters", "<?XML-Stylesheet type=\"text/xsl\" href=\"a.xsl\"?><r/>", "",
                 -1},
        FindCase{"TypeUpperCase", "<?xml-stylesheet type=\"TEXT/XSL\" href=\"a.xsl\"?><r/>", "",
                 -1},
        FindCase{"TypeXml", "<?xml-stylesheet type=\"text/xml\" href=\"a.xsl\"?><r/>", "", -1},
        FindCase{"TypeWithBlank", "<?xml-stylesheet type=\"text/xsl \" href=\"a.xsl\"?><r/>", "",
                 -1},
        FindCase{"SingleQuotes", "<?xml-stylesheet type='text/xsl' href='a.xsl'?><r/>", "a.xsl", 0},
        FindCase{"ReferencesResolved",
                 "<?xml-stylesheet type=\"text/xsl\" href=\"a&amp;b&#x416;.xsl\"?><r/>", "a&bЖ.xsl",
                 0},
        FindCase{"WhiteSpaceInValueNormalised",
                 "<?xml-stylesheet type=\"text/xsl\" href=\"a\tb\nc.xsl\"?><r/>", "a b c.xsl", 0},
        FindCase{"BlanksAroundHrefKept",
                 "<?xml-stylesheet type=\"text/xsl\" href=\" a.xsl \"?><r/>", " a.xsl ", 0},
        FindCase{"AfterTheRootElement", "<r/><?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?>",
                 "a.xsl", 1},
        FindCase{"InsideAnElementIgnored",
                 "<r><?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?></r>", "", -1},
        FindCase{"NoData", "<?xml-stylesheet?><r/>", "", -1},
        FindCase{"UnquotedValue", "<?xml-stylesheet type=\"text/xsl\" href=a.xsl?><r/>", "", -1},
        FindCase{"NameWithoutEquals", "<?xml-stylesheet type=\"text/xsl\" alternate?><r/>", "", -1},
        FindCase{"NameGivenTwice", "<?xml-stylesheet type=\"text/xsl\" href=\"a\" href=\"b\"?><r/>",
                 "", -1},
        FindCase{"StrayCharacters", "<?xml-stylesheet type=\"text/xsl\" href=\"a\" / x?><r/>", "",
                 -1},
        FindCase{"UndeclaredPrefix",
                 "<?xml-stylesheet type=\"text/xsl\" a:b=\"1\" href=\"a\"?><r/>", "", -1},
        FindCase{"UnparsedThenAccepted",
                 "<?xml-stylesheet href=a?><?xml-stylesheet type=\"text/xsl\" href=\"b\"?><r/>",
                 "b", 1},
        FindCase{"NoHref", "<?xml-stylesheet type=\"text/xsl\" title=\"t\"?><r/>", "", 0},
        FindCase{"OtherPseudoAttributesIgnored",
                 "<?xml-stylesheet title=\"T\" media=\"screen\" type=\"text/xsl\" "
                 "charset=\"utf-8\" alternate=\"no\" href=\"a.xsl\"?><r/>",
                 "a.xsl", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StylesheetLink, DocumentWithoutNodesIsNoXml) {
  // The third text has a root but a mismatched end tag; it counts as no XML just like the empty
  // one.
  for (const char* text : {"", "plain text", "<r><unclosed></r>"}) {
    auto doc = Parse(text);
    std::string href = "stale";
    xmlsvc::XmlNode node;
    try {
      FindStylesheetLink(*doc, href, node);
      ADD_FAILURE() << text;
    } catch (const rtl::Exception& e) {
      EXPECT_STREQ(e.ClassName(), "Exception");
      EXPECT_EQ(e.Message(), "Файл не является файлом xml, или отсутствует корневой элемент");
    }
    // Both results are reset although the call ends in an exception, so a caller that catches it
    // does not go on with the old link.
    EXPECT_EQ(href, "");
    EXPECT_FALSE(node);
  }
}

// The expected text starts after the XML declaration and has each top-level node on its own line,
// as Save writes them.
struct SetCase {
  const char* name;
  std::string text;
  std::string href;
  std::string expected;
};

class SetLinkTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetLinkTest, PutsTheLinkRightBeforeTheRootElement) {
  auto doc = Parse(GetParam().text);
  SetStylesheetLink(*doc, GetParam().href);
  EXPECT_EQ(Serialise(*doc), GetParam().expected);
  // With at most one accepted link, a second call with the same path changes
  // nothing more.
  const std::string& text = GetParam().text;
  // The first and last hit coincide when "text/xsl" occurs once, and also when it is absent, as
  // both are then npos. With two links the second call would change the text again: in
  // "FirstOfTwoReplacedSecondStays" it would find 2.xsl in front and take that one away.
  if (text.find("text/xsl") == text.rfind("text/xsl")) {
    SetStylesheetLink(*doc, GetParam().href);
    EXPECT_EQ(Serialise(*doc), GetParam().expected);
  }
}

// Setting removes the first accepted link, wherever it stands, and puts the new one directly
// before the root. That is why a replaced link can change its place: with 1.xsl and 2.xsl given,
// 1.xsl goes and the new link ends up behind 2.xsl. A "text/css" instruction is not an accepted
// link and keeps its position.
INSTANTIATE_TEST_SUITE_P(
    StylesheetLink, SetLinkTest,
    ::testing::Values(
        SetCase{"AddedAfterComment", "<?xml version=\"1.0\"?>\n<!-- c --><r/>", "doc.xsl",
                "<!-- c -->\n<?xml-stylesheet type=\"text/xsl\" href=\"doc.xsl\"?>\n<r/>\n"},
        SetCase{"MovedFromAfterTheRoot",
                "<r/><?xml-stylesheet type=\"text/xsl\" href=\"old.xsl\"?>", "new.xsl",
                "<?xml-stylesheet type=\"text/xsl\" href=\"new.xsl\"?>\n<r/>\n"},
        SetCase{"FirstOfTwoReplacedSecondStays",
                "<?xml-stylesheet type=\"text/xsl\" href=\"1.xsl\"?>"
                "<?xml-stylesheet type=\"text/xsl\" href=\"2.xsl\"?><r/>",
                "new.xsl",
                "<?xml-stylesheet type=\"text/xsl\" href=\"2.xsl\"?>\n"
                "<?xml-stylesheet type=\"text/xsl\" href=\"new.xsl\"?>\n<r/>\n"},
        SetCase{"OtherInstructionsStay", "<?xml-stylesheet type=\"text/css\" href=\"a.css\"?><r/>",
                "xsl/doc.xsl",
                "<?xml-stylesheet type=\"text/css\" href=\"a.css\"?>\n"
                "<?xml-stylesheet type=\"text/xsl\" href=\"xsl/doc.xsl\"?>\n<r/>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StylesheetLink, WrittenPathIsUnresolvedAndUnescaped) {
  auto doc = Parse("<r/>");
  SetStylesheetLink(*doc, "../xsl/doc.xsl");
  std::string href;
  xmlsvc::XmlNode node;
  FindStylesheetLink(*doc, href, node);
  EXPECT_EQ(href, "../xsl/doc.xsl");

  // An ampersand goes in as it stands, so the link no longer reads back.
  SetStylesheetLink(*doc, "a&b.xsl");
  EXPECT_EQ(Serialise(*doc), "<?xml-stylesheet type=\"text/xsl\" href=\"a&b.xsl\"?>\n<r/>\n");
  FindStylesheetLink(*doc, href, node);
  // The node still referred to the earlier link, so this also shows that a search without a result
  // empties it.
  EXPECT_FALSE(node);
}

TEST(StylesheetLink, EmptyPathFailsAndLeavesTheDocumentAlone) {
  auto doc = Parse("<?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?><r/>");
  // Taken before the call, since an empty path must be refused before the existing link is
  // removed.
  std::string before = Serialise(*doc);
  try {
    SetStylesheetLink(*doc, "");
    ADD_FAILURE();
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "Незадана схема преобразования");
  }
  EXPECT_EQ(Serialise(*doc), before);
}

}  // namespace
