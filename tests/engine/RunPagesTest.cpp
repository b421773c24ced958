// Which page of the run a unit's name leads to, seen from which page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/RunPages.h"
#include "rtl/Paths.h"

namespace {

// "a/b.xml" with the platform's separator, under the start folder "run".
std::string Source(const std::string& path) {
  std::string source = std::string("run") + rtl::kPathDelim + path;
  for (char& c : source) {
    if (c == '/') c = rtl::kPathDelim;
  }
  return source;
}

engine::RunPages Pages(const std::vector<std::string>& sources, const std::string& extension) {
  std::vector<std::string> paths;
  for (const auto& s : sources) paths.push_back(Source(s));
  engine::RunPages pages;
  pages.Build(paths, "run", extension, "");
  return pages;
}

TEST(RunPages, PageOfAUnit) {
  const struct {
    const char* what;
    std::vector<std::string> sources;
    std::string unit;
    std::string from;
    std::string expected;
  } cases[] = {
      {"beside it", {"Here.xml", "There.xml"}, "There", "Here.html", "There.html"},
      {"not in the run", {"Here.xml", "Else.xml"}, "There", "Here.html", ""},
      {"only the end of another name", {"Here.xml", "NotThere.xml", "sub/AlsoThere.xml"}, "There",
       "Here.html", ""},
      {"a name with a folder", {"Here.xml", "sub/There.xml"}, "sub/There", "Here.html", ""},
      {"in a sub-folder", {"Here.xml", "lib/There.xml"}, "There", "Here.html", "lib/There.html"},
      {"own folder first", {"sub/Here.xml", "There.xml", "sub/There.xml"}, "There", "sub/Here.html",
       "sub/There.html"},
      {"then the root", {"sub/Here.xml", "other/There.xml", "There.xml"}, "There", "sub/Here.html",
       "There.html"},
      {"then the first listed", {"a/Here.xml", "c/There.xml", "b/There.xml"}, "There", "a/Here.html",
       "c/There.html"},
      {"either case", {"Here.xml", "Climate.Types.xml"}, "climate.TYPES", "Here.html",
       "Climate.Types.html"},
      {"the empty name", {"Here.xml", ".xml"}, "", "Here.html", ""},
      {"from outside the list", {"x/There.xml"}, "There", "y/New.html", "x/There.html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pages(c.sources, "html").PageOf(c.unit, c.from), c.expected) << c.what;
  }
  EXPECT_EQ(Pages({"Here.xml", "There.xml"}, "HTM").PageOf("there", "Here.HTM"), "There.HTM");
  EXPECT_EQ(Pages({"Here.xml", "There.xml"}, "").PageOf("There", "Here"), "");
}

// A huge run's page carries only the pages around it.
TEST(RunPages, PagesNearAPage) {
  std::vector<std::string> sources;
  for (int i = 0; i < 10; ++i) sources.push_back("d/p" + std::to_string(i) + ".xml");
  const engine::RunPages pages = Pages(sources, "html");
  auto lines = [](int from, int to) {
    std::string list;
    for (int i = from; i <= to; ++i) list += (list.empty() ? "d/p" : "\nd/p") + std::to_string(i) + ".html";
    return list;
  };
  const struct {
    std::string page;
    std::size_t count;
    std::string expected;
  } cases[] = {
      {"d/p5.html", 4, lines(3, 6)},   {"d/p5.html", 3, lines(4, 6)},  {"d/p0.html", 4, lines(0, 3)},
      {"d/p9.html", 4, lines(6, 9)},   {"d/p9.html", 1, lines(9, 9)},  {"d/P5.HTML", 4, lines(0, 3)},
      {"other.html", 4, lines(0, 3)}, {"d/p5.html", 10, lines(0, 9)}, {"d/p5.html", 99, lines(0, 9)},
      {"d/p5.html", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pages.PagesNear(c.page, c.count), c.expected) << c.page << " " << c.count;
  }
  EXPECT_EQ(pages.PageCount(), 10u);
}

// Two sources that make one page (an output folder takes no sub-folders)
// give one line; names that differ in case are different pages.
TEST(RunPages, EachPageIsListedOnce) {
  engine::RunPages pages;
  pages.Build({Source("a/There.xml"), Source("b/There.xml"), Source("Here.xml"),
               Source("c/There.xml"), Source("there.xml")},
              "run", "html", "out");
  EXPECT_EQ(pages.PagesNear("Here.html", 10), "There.html\nHere.html\nthere.html");
  EXPECT_EQ(pages.PageCount(), 3u);
  EXPECT_EQ(pages.PageOf("THERE", "Here.html"), "There.html");
}

// A path that cannot be a line of the list (not UTF-8, a line break in it)
// is left out of it; the list, the count and the lookups still agree.
TEST(RunPages, NamesThatCannotBeLinesAreLeftOut) {
  const struct {
    const char* what;
    std::string odd;
  } cases[] = {
      {"Latin-1 name", "caf\xe9.xml"},
      {"Latin-1 folder", "d\xe9j\xe0/u.xml"},
      {"line feed", "nl\nline.xml"},
      {"carriage return", "cr\rline.xml"},
      {"truncated sequence", "x\xc3.xml"},
  };
  for (const auto& c : cases) {
    const engine::RunPages pages = Pages({"a.xml", c.odd, "nl.xml", "z.xml"}, "html");
    EXPECT_EQ(pages.PagesNear("a.html", 10), "a.html\nnl.html\nz.html") << c.what;
    EXPECT_EQ(pages.PageCount(), 3u) << c.what;
    EXPECT_EQ(pages.PagesNear("nl.html", 1), "nl.html") << c.what;
    EXPECT_EQ(pages.PageOf("nl", "a.html"), "nl.html") << c.what;
    EXPECT_EQ(pages.PageOf("z", "a.html"), "z.html") << c.what;
  }
  EXPECT_TRUE(engine::RunPages::Listable("caf\xc3\xa9/\xe2\x80\xae.html"));
  EXPECT_FALSE(engine::RunPages::Listable("a\xed\xa0\x80.html"));  // a surrogate
}

// Many pages of one name: each folder finds its own, the others the root's
// or the first listed, and pages-near finds each page's place.
TEST(RunPages, ManyPagesOfOneName) {
  std::vector<std::string> sources;
  auto folder = [](int i) { return std::string("d").append(std::to_string(i)); };
  for (int i = 0; i < 300; ++i) sources.push_back(folder(i) + "/Unit1.xml");
  sources.push_back("UNIT1.xml");
  sources.push_back("d7/unit1.xml");
  const engine::RunPages withRoot = Pages(sources, "html");
  sources.erase(sources.end() - 2);
  const engine::RunPages withoutRoot = Pages(sources, "html");
  for (int i = 0; i < 300; i += 37) {
    const std::string page = folder(i) + "/Unit1.html";
    EXPECT_EQ(withRoot.PageOf("unit1", page), page);
    EXPECT_EQ(withRoot.PagesNear(page, 1), page);
    EXPECT_EQ(withoutRoot.PagesNear(page, 1), page);
  }
  EXPECT_EQ(withRoot.PageOf("Unit1", "other/x.html"), "UNIT1.html");
  EXPECT_EQ(withoutRoot.PageOf("Unit1", "other/x.html"), "d0/Unit1.html");
  EXPECT_EQ(withoutRoot.PageOf("Unit1", "d7/x.html"), "d7/Unit1.html");
  EXPECT_EQ(withoutRoot.PagesNear("d7/unit1.html", 1), "d7/unit1.html");
  EXPECT_EQ(withoutRoot.PageOf("Unit2", "d7/x.html"), "");
}

}  // namespace
