// How the shipped stylesheet renders doc comments and anchors: the standard
// XML documentation tags as prose and links, free text with its lines, and
// broken markup as readable text that never fails the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "site/HtmlPage.h"
#include "site/SiteRenderer.h"
#include "support/TempDir.h"

namespace sitetest {
namespace {

namespace fs = std::filesystem;

// One row is one XPath question to the page. The answer is compared as text, so a count is written
// as "2" and a truth value as "true".
struct Expect {
  const char* what;
  const char* xpath;     // evaluated as a string on the page
  const char* expected;
};

// GoogleTest finds this by argument lookup and prints the row's name in failure messages; without
// it the structure would be shown as raw bytes.
void PrintTo(const Expect& e, std::ostream* os) { *os << e.what; }

// The fixtures' site, in folders, with the run's parameters.
class ShapesCorePage : public testing::TestWithParam<Expect> {
 protected:
  // Builds the whole fixture site anew at each call, so the tests share no state and can run alone
  // or in any order. The page is loaded before `out` is destroyed, so the result must not depend
  // on the folder afterwards.
  static HtmlPage Page() {
    testsupport::TempDir out;
    const SiteStylesheet style(ShippedStylesheet());
    BuildSite(style, fs::path(VELTRANE_SOURCE_DIR) / "tests/site/fixtures", out.path(), Layout::kTree);
    return HtmlPage::FromFile(out / "Shapes.Core.html");
  }
};

TEST_P(ShapesCorePage, Renders) {
  const Expect& e = GetParam();
  EXPECT_EQ(Page().Value(e.xpath), e.expected) << e.xpath;
}

// A macro and not a constant, because the rows join it with the literals around it, which works
// for string literals only.
#define TSHAPE_DOC "//article[@id='TShape']/div[@class='doc']"

// Several rows join two answers with concat so that one comparison covers both.
// "0Nowhere.TNothing" is a count of no links followed by the text of the span that stands in for
// one. Words that run together, as in "ReturnsThe area", come from neighbouring elements with no
// white space between them: the label and then the text. Likewise "Scalea param" is the
// parameter's name followed by its description. The ids ending in "-2" belong to the second
// overload of a name.
INSTANTIATE_TEST_SUITE_P(
    DocTags, ShapesCorePage,
    testing::Values(
        Expect{"FreeTextKeepsItsLines", "string(//section[@id='sec-overview']//span[@class='free'])",
               "Shapes and the canvas they are drawn on.\nThis line stays a line of its own.\n\n"
               "A second paragraph after a blank line."},
        Expect{"InlineTagsKeepTheSentenceWhole", "normalize-space(" TSHAPE_DOC "/div[@class='summary'])",
               "A shape that can draw itself on a Shapes.Canvas.TCanvas, call Draw with ACanvas set."},
        Expect{"CIsInlineCode", "string(" TSHAPE_DOC "/div[@class='summary']/code)", "Draw"},
        Expect{"ParamrefIsCode", "string(" TSHAPE_DOC "//code[@class='pref'])", "ACanvas"},
        Expect{"SeeCrefWithTextLinksTheText", "concat(" TSHAPE_DOC "/div[@class='summary']/a[1]/@href, ' ', " TSHAPE_DOC "/div[@class='summary']/a[1])",
               "#TShape.Draw draw itself"},
        Expect{"ParasAreParagraphs", "count(//div[@class='remarks']/div[@class='para'])", "2"},
        Expect{"BoldAndItalic", "concat(//div[@class='para']/strong, '/', //div[@class='para']/em)", "bold/italic"},
        Expect{"BulletListWithTerm", "string(//div[@class='remarks']/ul/li[2])", "Term — with a description"},
        Expect{"NumberList", "count(//div[@class='remarks']/ol/li)", "2"},
        Expect{"TableListHeaderAndRow", "concat(//div[@class='remarks']/table//th[1], '|', //div[@class='remarks']/table//td[2])",
               "Name|the left edge"},
        Expect{"CodeKeepsLinesAndIndentation", "string(//div[@class='example']/pre/code)",
               "Shape := TShape.Create;\ntry\n  Shape.Draw(Canvas);\nfinally\n  Shape.Free;\nend;"},
        Expect{"Note", "normalize-space(//div[@class='note']/text())", "Shapes are not thread-safe."},
        Expect{"SeealsoRunIsOneList", "concat(count(//div[@class='seealso']), ' ', //div[@class='seealso']/a[2]/@href)",
               "1 lib/Shapes.Canvas.html"},
        Expect{"UnknownTagIsItsText", "string(contains(" TSHAPE_DOC ", 'Text of an unknown tag.'))", "true"},
        Expect{"ParamsAreAList", "concat(//tr[@id='TShape.Draw']//dl[@class='params']/dt, ': ', //tr[@id='TShape.Draw']//dl[@class='params']/dd)",
               "ACanvas: Where to draw."},
        Expect{"ParamNameWithSpacesAroundTheEqualsSign", "string(//tr[@id='TShape.Draw-2']//dl[@class='params']/dt[1])", "DX"},
        Expect{"ExceptionsAreARaisesList", "concat(normalize-space(//tr[@id='TShape.Draw']//div[@class='raises']/ul/li[1]), ' | ', //tr[@id='TShape.Draw']//div[@class='raises']/ul/li[2]/a/@href)",
               "EShapeError When the canvas is locked. | lib/Shapes.Canvas.html#ECanvasError"},
        Expect{"Returns", "normalize-space(//tr[@id='TShape.Area']//div[@class='returns'])", "ReturnsThe area; see Nowhere.TNothing."},
        Expect{"EmptyReturnsLeavesNoLabel", "count(//tr[@id='MakeShape']//div[@class='returns'])", "0"},
        Expect{"ValueWithCref", "string(//tr[@id='TShape.Kind']//div[@class='value']/a/@href)", "#TShapeKind"},
        Expect{"TypeparamAndTyperef", "concat(//article[@id='TShapeList(T)']/div[@class='doc']/dl/dt, ' ', //article[@id='TShapeList(T)']/div[@class='doc']/div/code[@class='pref'])",
               "T T"},
        Expect{"CrefInBracesNamesAGeneric", "string(//article[@id='TShapeList(T)']/div[@class='doc']/div/a/@href)", "#TShapeList(T)"},
        Expect{"CrefWithKindPrefixAndParameters", "string(//tr[@id='TShape.Draw-2']//div[@class='summary']/a/@href)", "#TShape.Draw"},
        Expect{"CrefToAnEnumValue", "string(//tr[@id='TShapeKind']//a/@href)", "#TShapeKind.skSquare"},
        Expect{"CrefNamingNothingIsText", "concat(count(//tr[@id='TShape.Area']//div[@class='returns']//a), //tr[@id='TShape.Area']//span[@class='ref'])",
               "0Nowhere.TNothing"},
        Expect{"ParamInsideSummaryStaysReadable", "normalize-space(//tr[@id='TShape.Area']//div[@class='summary'])",
               "The area Scalea param inside the summary in square pixels."}),
    [](const testing::TestParamInfo<Expect>& info) { return std::string(info.param.what); });

// The ids are what links from other pages rely on, so a change here breaks addresses that are
// already in use. A member's id is its type's id, a dot and its name; generic parameters stand in
// parentheses. "11" is two counts of 1 side by side, one for each overload of MakeShape. The two
// rows on headings count those that do not link to themselves, so the expected number is 0.
INSTANTIATE_TEST_SUITE_P(
    Anchors, ShapesCorePage,
    testing::Values(
        Expect{"Type", "count(//article[@id='TShape'])", "1"},
        Expect{"Member", "count(//tr[@id='TShape.FKind'])", "1"},
        Expect{"SecondOverload", "count(//tr[@id='TShape.Draw-2'])", "1"},
        Expect{"RoutineOverload", "concat(count(//tr[@id='MakeShape']), count(//tr[@id='MakeShape-2']))", "11"},
        Expect{"GenericNameInParentheses", "count(//article[@id='TShapeList(T)'])", "1"},
        Expect{"NestedTypeAndItsMember", "count(//article[@id='TShapeList(T).TEnumerator']//tr[@id='TShapeList(T).TEnumerator.MoveNext'])", "1"},
        Expect{"EnumValue", "count(//*[@id='TShapeKind.skCircle'])", "1"},
        Expect{"SignatureTypeLinksToItsDeclaration", "string(//tr[@id='MakeShape']//code/a[last()]/@href)", "#TShape"},
        Expect{"EverySectionHeadingLinksToItself", "count(//section[not(h2/a[@class='h']/@href = concat('#', @id))])", "0"},
        Expect{"EveryCardHeadingLinksToItself", "count(//article[not(h3/a[@class='h']/@href = concat('#', @id))])", "0"},
        Expect{"PrivateRowsCarryTheSwitchClass", "string(//tr[@id='TShape.FKind']/@class)", "np"}),
    [](const testing::TestParamInfo<Expect>& info) { return std::string(info.param.what); });

// Markup that authors get wrong. Each snippet is a procedure's doc comment;
// the page must render, with and without the run's parameters, and show
// the text.
struct Snippet {
  const char* what;
  // Pasted into the XML as it stands, so it must be well-formed and carry its own escapes, such as
  // &lt; for a less-than sign. What is wrong with it is the use of the tags, not the XML.
  const char* devnotes;
  const char* text;  // the doc cell's text, white space folded
};

void PrintTo(const Snippet& s, std::ostream* os) { *os << s.what; }

// Needs no fixture files: each row is rendered from a string in memory.
class BadMarkup : public testing::TestWithParam<Snippet> {};

TEST_P(BadMarkup, RendersAsReadableText) {
  const Snippet& s = GetParam();
  // The smallest unit that has a doc cell: one public procedure P, whose row gets the id "P".
  const std::string xml = std::string("<namespace name=\"U\"><procedure name=\"P\" visibility=\"public\"><devnotes>") +
                          s.devnotes + "</devnotes></procedure></namespace>";
  const SiteStylesheet style(ShippedStylesheet());
  // Cross-unit links depend on the run's parameters, so the same text has to come out whether or
  // not they are given.
  for (const bool linked : {false, true}) {
    std::optional<RunParameters> run;
    // The first value lists the pages of the run, one on each line, and the second names the page
    // being rendered. Other.Unit is in the list for the row that refers to it, while Nowhere is
    // left out on purpose.
    if (linked) run = RunParameters{"U.html\nOther.Unit.html", "U.html"};
    const RenderResult r = style.RenderText(xml, run);
    // Stops here on failure, since the HTML of a failed rendering would only add a misleading
    // second error.
    ASSERT_TRUE(r.ok) << r.messages;
    // The fourth cell of the procedure's row holds the doc text. normalize-space trims the ends
    // and folds runs of white space, so the gaps left by tags that render as nothing do not show.
    EXPECT_EQ(HtmlPage::FromText(r.html).Value("normalize-space(//tr[@id='P']/td[4])"), s.text)
        << (linked ? "with" : "without") << " the run's parameters";
  }
}

// Rows show what survives when a tag cannot do its job. In ParamInsideSummary the name A and the
// text "the channel" are neighbouring elements, which reads "Athe channel" once the markup is
// gone. In SeeWithoutCref both tags vanish and the spaces around them fold into one, giving
// "before and after". Empty blocks leave nothing at all, so only the final x remains. Labels such
// as "See also" and "Raises" are part of the cell and therefore of the expected text.
INSTANTIATE_TEST_SUITE_P(
    Snippets, BadMarkup,
    testing::Values(
        Snippet{"ParamInsideSummary", "<summary>Checks <param name=\"A\">the channel</param> twice</summary>",
                "Checks Athe channel twice"},
        Snippet{"SpacesInsideTheName", "<param name = \" A \">spaced</param>", "Aspaced"},
        Snippet{"UnknownTagsNested", "<foo><bar x=\"1\">deep text</bar></foo>", "deep text"},
        Snippet{"SeeWithoutCref", "before <see/> and <see cref=\"\"/> after", "before and after"},
        Snippet{"SeealsoWithoutCref", "<seealso>Other things</seealso>", "See alsoOther things"},
        Snippet{"ExceptionWithoutCref", "<exception>boom</exception>", "Raises boom"},
        Snippet{"EmptyBlocks", "<code/><list/><list type=\"table\"/><list type=\"number\"><item/></list><para/>x", "x"},
        Snippet{"ParamrefWithoutName", "a <paramref/> b <typeparamref name=\"\"/> c", "a b c"},
        Snippet{"MarkupCharactersInText", "a &lt; b &amp;&amp; c &gt; d", "a < b && c > d"},
        Snippet{"CrefToAUnitOutsideTheRun", "<see cref=\"Nowhere.TThing.Method\"/>", "Nowhere.TThing.Method"},
        Snippet{"CrefToAUnitOfTheRunWithItsOwnText", "see <see cref=\"Other.Unit\">the other unit</see>", "see the other unit"},
        Snippet{"BlockTagsInsideInlineOnes", "<c>x<para>y</para></c>", "xy"},
        Snippet{"ListItemsWithoutTerms", "<list type=\"bullet\"><item>one</item><item><description>two</description></item></list>",
                "onetwo"}),
    [](const testing::TestParamInfo<Snippet>& info) { return std::string(info.param.what); });

// The two parameters a team sets once.
TEST(TeamSettings, SourceLinkPatternAndProjectTitle) {
  const std::string xml =
      "<namespace name=\"U\"><class name=\"TFoo\" file=\"U.pas\" line=\"12\">"
      "<members><field name=\"FBar\" type=\"Integer\" visibility=\"private\" file=\"U.pas\" line=\"14\"/>"
      "</members></class></namespace>";
  const SiteStylesheet style(ShippedStylesheet());

  // Without the two settings the position is plain text, "U.pas:14", with no link around it, and
  // the page has no project line.
  const RenderResult plain = style.RenderText(xml, std::nullopt);
  ASSERT_TRUE(plain.ok) << plain.messages;
  const HtmlPage plainPage = HtmlPage::FromText(plain.html);
  EXPECT_EQ(plainPage.Value("count(//a[@class='src'])"), "0");
  EXPECT_EQ(plainPage.Value("string(//tr[@id='TFoo.FBar']//span[@class='where'])"), "U.pas:14");
  EXPECT_EQ(plainPage.Value("count(//p[@class='project'])"), "0");

  // {file} and {line} in the pattern are replaced by the field's own attributes, U.pas and 14, so
  // the address ends in "src/U.pas#L14". The visible text stays the same as without the link.
  const RenderResult set = style.RenderText(
      xml, std::nullopt,
      {{"source-link", "https://git.example.com/u/blob/main/src/{file}#L{line}"},
       {"project-title", "Greenhouse"}});
  ASSERT_TRUE(set.ok) << set.messages;
  const HtmlPage page = HtmlPage::FromText(set.html);
  EXPECT_EQ(page.Value("string(//tr[@id='TFoo.FBar']//a[@class='src']/@href)"),
            "https://git.example.com/u/blob/main/src/U.pas#L14");
  EXPECT_EQ(page.Value("string(//tr[@id='TFoo.FBar']//a[@class='src'])"), "U.pas:14");
  EXPECT_EQ(page.Value("string(//p[@class='project'])"), "Greenhouse");
  // The project title follows the unit name in the window title as well as having its own line on
  // the page.
  EXPECT_EQ(page.Value("string(//title)"), "U — Greenhouse");
}

}  // namespace
}  // namespace sitetest
