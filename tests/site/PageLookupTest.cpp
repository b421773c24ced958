// Which page of the run a unit name leads to, seen from which page: the
// lookup in the list of pages that the shipped stylesheet does for
// ancestors' units and for the index's contained units.
#include <gtest/gtest.h>

#include <string>

#include "site/HtmlPage.h"
#include "site/SiteRenderer.h"

namespace sitetest {
namespace {

// One case: pages goes to the stylesheet as newline-separated paths, page is the one being
// rendered, and href is the link expected on it, relative to page's own folder.
struct Lookup {
  // Also becomes the test's name, so it must be unique within a suite and hold only letters,
  // digits or underscores.
  const char* what;
  std::string pages;
  std::string page;
  std::string href;  // empty: no link
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Lookup's namespace;
// otherwise a failure prints the raw bytes of the struct.
void PrintTo(const Lookup& l, std::ostream* os) { *os << l.what; }

std::string LongFolder() { return std::string(300, 'd'); }

std::string ManyPagesThen(const std::string& last) {
  std::string list = "Here.html";
  for (int i = 0; i < 100; ++i) list += "\nfolder" + std::to_string(i) + "/Unit" + std::to_string(i) + ".html";
  return list + "\n" + last;
}

// A class whose ancestor TBase lives in unit There.
class AncestorLink : public testing::TestWithParam<Lookup> {};

TEST_P(AncestorLink, LeadsToTheUnitsPage) {
  const Lookup& l = GetParam();
  const SiteStylesheet style(ShippedStylesheet());
  const RenderResult r = style.RenderText(
      "<namespace name=\"Here\"><class name=\"TMine\"><ancestor name=\"TBase\" namespace=\"There\">"
      "</ancestor></class></namespace>",
      RunParameters{l.pages, l.page});
  ASSERT_TRUE(r.ok) << r.messages;
  // string() of an empty node-set is "", so a case with an empty href passes when the chain holds
  // no link.
  EXPECT_EQ(HtmlPage::FromText(r.html).Value("string(//p[@class='chain']/a/@href)"), l.href);
}

// The order expected is own folder, then root, then elsewhere, whatever the order of the list:
// sub/Here.html picks sub/There.html over There.html, and There.html over other/There.html. The
// path is then written from the page's folder, so from a/b/Here.html the page c/There.html becomes
// ../../c/There.html. The file name must match whole, which rules out NotThere.html, and carries
// the extension of the current page, if it has one.
INSTANTIATE_TEST_SUITE_P(
    Lists, AncestorLink,
    testing::Values(
        Lookup{"BesideIt", "Here.html\nThere.html", "Here.html", "There.html#TBase"},
        Lookup{"NotInTheRun", "Here.html\nElse.html", "Here.html", ""},
        Lookup{"OnlyAsTheEndOfAnotherName", "Here.html\nNotThere.html\nsub/AlsoThere.html", "Here.html", ""},
        Lookup{"InASubFolder", "Here.html\nlib/There.html", "Here.html", "lib/There.html#TBase"},
        Lookup{"OwnFolderFirst", "sub/Here.html\nThere.html\nsub/There.html", "sub/Here.html", "There.html#TBase"},
        Lookup{"RootBeforeAnotherFolder", "sub/Here.html\nother/There.html\nThere.html", "sub/Here.html", "../There.html#TBase"},
        Lookup{"UpTwoFolders", "a/b/Here.html\nc/There.html", "a/b/Here.html", "../../c/There.html#TBase"},
        Lookup{"FirstLineOfTheList", "x/There.html\nHere.html", "Here.html", "x/There.html#TBase"},
        Lookup{"FolderNameLongerThanALine", "Here.html\n" + LongFolder() + "/There.html", "Here.html",
               LongFolder() + "/There.html#TBase"},
        Lookup{"AfterAHundredPages", ManyPagesThen("deep/There.html"), "Here.html", "deep/There.html#TBase"},
        Lookup{"ExtensionOfThisPage", "Here.htm\nThere.htm", "Here.htm", "There.htm#TBase"},
        Lookup{"NoExtension", "Here\nThere", "Here", "There#TBase"},
        Lookup{"SpaceInAFolderName", "Here.html\nmy docs/There.html", "Here.html", "my%20docs/There.html#TBase"},
        Lookup{"EmptyList", "", "Here.html", ""}),
    [](const testing::TestParamInfo<Lookup>& info) { return std::string(info.param.what); });

TEST(AncestorLink, GenericAncestorLeadsToThePageOnly) {
  const SiteStylesheet style(ShippedStylesheet());
  // The opening angle bracket is escaped because XML forbids it raw in an attribute value.
  const RenderResult r = style.RenderText(
      "<namespace name=\"Here\"><class name=\"TMine\"><ancestor name=\"TList&lt;Here.TMine&gt;\" "
      "namespace=\"There\"></ancestor></class></namespace>",
      RunParameters{"Here.html\nThere.html", "Here.html"});
  ASSERT_TRUE(r.ok) << r.messages;
  EXPECT_EQ(HtmlPage::FromText(r.html).Value("string(//p[@class='chain']/a/@href)"), "There.html");
}

TEST(AncestorLink, AncestorOnThisPageLeadsToItsCard) {
  const SiteStylesheet style(ShippedStylesheet());
  const RenderResult r = style.RenderText(
      "<namespace name=\"Here\"><class name=\"TBase\"/><class name=\"TMine\">"
      "<ancestor name=\"TBase\" namespace=\"Here\"></ancestor></class></namespace>",
      RunParameters{"Here.html", "Here.html"});
  ASSERT_TRUE(r.ok) << r.messages;
  // Both classes are on this page, so the path picks TMine's article; the href is a bare fragment
  // with no file name.
  EXPECT_EQ(HtmlPage::FromText(r.html).Value("string(//article[@id='TMine']/p[@class='chain']/a/@href)"),
            "#TBase");
}

// An index whose only contained unit is X. Unit names ignore case.
class ContainedUnitLink : public testing::TestWithParam<Lookup> {};

TEST_P(ContainedUnitLink, LeadsToTheUnitsPage) {
  const Lookup& l = GetParam();
  const SiteStylesheet style(ShippedStylesheet());
  const RenderResult r =
      style.RenderText("<namespace name=\"Idx\"><contains name=\"X\" /></namespace>", RunParameters{l.pages, l.page});
  ASSERT_TRUE(r.ok) << r.messages;
  const HtmlPage page = HtmlPage::FromText(r.html);
  EXPECT_EQ(page.Value("string(//ul[@class='index']/li/a/@href)"), l.href);
  // The two lists complement each other: a unit without a page appears as plain X under units, and
  // one with a page leaves that list empty.
  EXPECT_EQ(page.Value("string(//ul[@class='units']/li)"), l.href.empty() ? "X" : "");
}

// The same folder order holds here, but the links carry no fragment. The href keeps the spelling
// of the list, so X leads to x.html, while XX.html is no match for X.
INSTANTIATE_TEST_SUITE_P(
    Lists, ContainedUnitLink,
    testing::Values(
        Lookup{"BesideIt", "Idx.html\nX.html", "Idx.html", "X.html"},
        Lookup{"OtherCase", "Idx.html\nx.html", "Idx.html", "x.html"},
        Lookup{"RootBeforeAnotherFolder", "Idx.html\na/X.html\nX.html", "Idx.html", "X.html"},
        Lookup{"OwnFolderFirst", "sub/Idx.html\nX.html\nsub/X.html", "sub/Idx.html", "X.html"},
        Lookup{"AnotherFolder", "sub/Idx.html\nother/X.html", "sub/Idx.html", "../other/X.html"},
        Lookup{"ExtensionOfThisPage", "Idx.htm\nX.htm\nY.html", "Idx.htm", "X.htm"},
        Lookup{"NotInTheRun", "Idx.html\nY.html\nXX.html", "Idx.html", ""}),
    [](const testing::TestParamInfo<Lookup>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace sitetest
