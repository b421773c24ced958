// Whole sites made with the shipped stylesheet: every link lands on a page
// of the run and on an anchor that page has, and the links a reader needs
// between the units are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "site/HtmlPage.h"
#include "site/SiteCheck.h"
#include "site/SiteRenderer.h"
#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace sitetest {
namespace {

namespace fs = std::filesystem;

fs::path Sample() { return fs::path(VELTRANE_SOURCE_DIR) / "examples"; }
fs::path Fixtures() { return fs::path(VELTRANE_SOURCE_DIR) / "tests/site/fixtures"; }

// docs/sample and docs/fixtures to convert, and an empty out/.
void CopySampleAndFixtures(const testsupport::TempDir& dir) {
  fs::create_directories(dir / "docs");
  fs::create_directories(dir / "out");
  fs::copy(Sample(), dir / "docs/sample", fs::copy_options::recursive);
  fs::copy(Fixtures(), dir / "docs/fixtures", fs::copy_options::recursive);
}
fs::path Corpus() { return VELTRANE_CORPUS_DIR; }

struct Link {
  std::string page;
  std::string href;
};

struct SiteCase {
  const char* name;
  fs::path (*sources)();
  Layout layout;
  std::vector<Link> present;
  std::vector<Link> absent;  // pages the run does not make are never linked
};

void PrintTo(const SiteCase& c, std::ostream* os) { *os << c.name; }

std::string Problems(const SiteReport& report) {
  std::string text;
  for (std::size_t i = 0; i < report.problems.size() && i < 20; ++i) text += report.problems[i] + "\n";
  return text;
}

bool Links(const fs::path& out, const Link& link) {
  const auto hrefs = HtmlPage::FromFile(out / link.page).All("//a/@href");
  return std::find(hrefs.begin(), hrefs.end(), link.href) != hrefs.end();
}

class SiteLinks : public testing::TestWithParam<SiteCase> {};

TEST_P(SiteLinks, EveryLinkResolvesAndUnitsLinkToEachOther) {
  const SiteCase& c = GetParam();
  const fs::path sources = c.sources();
  if (sources.empty() || !fs::is_directory(sources)) GTEST_SKIP() << "no " << sources;
  testsupport::TempDir out;
  const SiteStylesheet style(ShippedStylesheet());
  BuildSite(style, sources, out.path(), c.layout);

  const SiteReport report = CheckSite(out.path());
  EXPECT_TRUE(report.problems.empty()) << Problems(report);
  EXPECT_GT(report.crossPage, 0);
  for (const auto& link : c.present) EXPECT_TRUE(Links(out.path(), link)) << link.page << " -> " << link.href;
  for (const auto& link : c.absent) EXPECT_FALSE(Links(out.path(), link)) << link.page << " -> " << link.href;
}

INSTANTIATE_TEST_SUITE_P(
    Sites, SiteLinks,
    testing::Values(
        SiteCase{"SampleInFolders", Sample, Layout::kTree,
                 {{"Greenhouse.html", "Climate.Types.html"},
                  {"Greenhouse.html", "storage/Climate.Storage.ReadingLog.html"}},
                 {}},
        SiteCase{"SampleInOneFolder", Sample, Layout::kFlat,
                 {{"Greenhouse.html", "Climate.Storage.ReadingLog.html"}},
                 {}},
        SiteCase{"FixturesInFolders", Fixtures, Layout::kTree,
                 {{"Shapes.html", "Shapes.Core.html"},  // contained as "shapes.core"
                  {"Shapes.html", "lib/Shapes.Canvas.html"},
                  {"Shapes.Core.html", "lib/Shapes.Canvas.html#TCanvasItem"},  // ancestor
                  {"Shapes.Core.html", "lib/Shapes.Canvas.html#TCanvas"},      // cref Unit.Type
                  {"Shapes.Core.html", "lib/Shapes.Canvas.html"},              // seealso a unit
                  {"lib/Shapes.Canvas.html", "../Shapes.Core.html#TShape.Draw"}},
                 {{"Shapes.html", "System.SysUtils.html"}}},
        SiteCase{"FixturesInOneFolder", Fixtures, Layout::kFlat,
                 {{"Shapes.Canvas.html", "Shapes.Core.html#TShape.Draw"},
                  {"Shapes.Core.html", "Shapes.Canvas.html#TCanvasItem"}},
                 {}},
        SiteCase{"Corpus", Corpus, Layout::kFlat,
                 {{"LifeGL.html", "uPSCompiler.html"},
                  {"LifeGL.html", "XDFUtils.html"},  // contained as "xdfUtils"
                  {"maXbox5_29beta190.html", "CRC32.html"},
                  {"NotH.html", "UChild.html"}},
                 // Streams.xml and cFundamentUtils.xml do not parse: no pages.
                 {{"Huffman.html", "Streams.html"},
                  {"maXbox5_29beta190.html", "cFundamentUtils.html"}}}),
    [](const testing::TestParamInfo<SiteCase>& info) { return std::string(info.param.name); });

TEST(SiteLinks, WithoutTheRunParametersAPageLinksOnlyWithinItself) {
  testsupport::TempDir out;
  const SiteStylesheet style(ShippedStylesheet());
  const auto pages = BuildSite(style, Fixtures(), out.path(), Layout::kTree, /*linked=*/false);
  const SiteReport report = CheckSite(out.path());
  EXPECT_TRUE(report.problems.empty()) << Problems(report);
  EXPECT_EQ(report.crossPage, 0);
  EXPECT_GT(report.links, 20);
  for (const auto& page : pages) {
    EXPECT_EQ(HtmlPage::FromFile(out / page).Value("count(//nav[@id='run'])"), "0") << page;
  }
}

// The converter itself, over the sample and the fixtures together: whatever
// it hands the stylesheet, the pages it writes link only to what it wrote.
TEST(SiteLinks, PagesTheProgramWritesLinkOnlyToPagesOfTheRun) {
  testsupport::TempDir dir;
  CopySampleAndFixtures(dir);
  testsupport::RunOptions options;
  options.workDir = dir.path();
  const auto r = testsupport::RunVeltrane(
      {"docs/*.xml", "/t", ShippedStylesheet().string(), "/o", dir / "out", "/b"}, options);
  EXPECT_EQ(r.out, testsupport::Console("Файлов: - 8; обработано правильно - 8; ошибок - 0\n"));
  const SiteReport report = CheckSite(dir / "out");
  // The units' pages and the run's entry page.
  EXPECT_EQ(report.pages, 9);
  EXPECT_TRUE(report.problems.empty()) << Problems(report);
}

// The converter finds units' pages itself (run:page-of); a plain processor
// searches the list of pages. Both lead every link to the same place.
TEST(SiteLinks, TheConverterLinksAsAListSearchWould) {
  for (const Layout layout : {Layout::kFlat, Layout::kTree}) {
    SCOPED_TRACE(layout == Layout::kFlat ? "flat" : "tree");
    testsupport::TempDir dir;
    CopySampleAndFixtures(dir);
    testsupport::RunOptions options;
    options.workDir = dir.path();
    std::vector<std::string> args = {"docs/*.xml", "/t", ShippedStylesheet().string(), "/b"};
    if (layout == Layout::kFlat) args.insert(args.end(), {"/o", dir / "out"});
    const auto r = testsupport::RunVeltrane(args, options);
    ASSERT_EQ(r.out, testsupport::Console("Файлов: - 8; обработано правильно - 8; ошибок - 0\n"));
    const fs::path written = layout == Layout::kFlat ? dir / "out" : dir / "docs";

    testsupport::TempDir plain;
    const SiteStylesheet style(ShippedStylesheet());
    const auto pages = BuildSite(style, dir / "docs", plain.path(), layout);
    ASSERT_EQ(pages.size(), 8u);
    for (const auto& page : pages) {
      EXPECT_EQ(HtmlPage::FromFile(written / page).All("//a/@href"),
                HtmlPage::FromFile(plain / page).All("//a/@href"))
          << page;
    }
  }
}

// Beyond nav-limit pages, each page lists the pages around it and says how
// many the run has.
TEST(SiteLinks, AHugeRunsNavigationListsThePagesAroundEachPage) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "docs");
  fs::create_directories(dir / "out");
  fs::copy(Fixtures(), dir / "docs", fs::copy_options::recursive);
  fs::copy(ShippedStylesheet(), dir / "xmldoc.xsl");
  dir.Write("limit.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:import href=\"xmldoc.xsl\"/><xsl:param name=\"nav-limit\" select=\"2\"/>"
            "</xsl:stylesheet>");
  testsupport::RunOptions options;
  options.workDir = dir.path();
  const auto r = testsupport::RunVeltrane({"docs/*.xml", "/t", dir / "limit.xsl", "/o", dir / "out", "/b"}, options);
  ASSERT_EQ(r.out, testsupport::Console("Файлов: - 3; обработано правильно - 3; ошибок - 0\n"));
  for (const char* name : {"Shapes.html", "Shapes.Core.html", "Shapes.Canvas.html"}) {
    const HtmlPage page = HtmlPage::FromFile(fs::path(dir / "out") / name);
    EXPECT_EQ(page.Value("string(//nav[@id='run']/@data-total)"), "3") << name;
    const std::string listed = page.Value("string(//*[@id='run-pages'])");
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 1) << name << ": " << listed;
    std::string lines = "\n";
    lines.append(listed).append("\n");
    std::string line = "\n";
    line.append(name).append("\n");
    EXPECT_NE(lines.find(line), std::string::npos) << listed;
  }
}

// A source that does not load gets no page, and no page, search index file
// or entry page links to it: the run leaves it out of its list before it
// converts anything.
TEST(SiteLinks, ASourceThatDoesNotLoadIsLinkedFromNowhere) {
  testsupport::TempDir dir;
  fs::create_directories(dir / "docs");
  fs::create_directories(dir / "out");
  fs::copy(Fixtures(), dir / "docs/fixtures", fs::copy_options::recursive);
  dir.Write("docs/fixtures/lib/Shapes.Canvas.xml", "<namespace name=\"Shapes.Canvas\"><class></namespace>");
  testsupport::RunOptions options;
  options.workDir = dir.path();
  const auto r = testsupport::RunVeltrane(
      {"docs/*.xml", "/t", ShippedStylesheet().string(), "/o", dir / "out", "/b"}, options);
  EXPECT_EQ(r.out, testsupport::Console("Файлов: - 3; обработано правильно - 2; ошибок - 1\n"));
  const SiteReport report = CheckSite(dir / "out");
  EXPECT_EQ(report.pages, 3);  // with the entry page
  // A cref into the missing unit may still fall back to a unit whose name
  // leads its own ("Shapes"), at an anchor that page lacks; none leads to
  // the missing page.
  for (const auto& problem : report.problems) {
    EXPECT_EQ(problem.find("Shapes.Canvas.html"), std::string::npos) << problem;
  }
  for (const auto& entry : fs::recursive_directory_iterator(dir / "out")) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(testsupport::ReadFile(entry.path().string()).find("Shapes.Canvas.html"), std::string::npos)
        << entry.path();
  }
}

}  // namespace
}  // namespace sitetest
