// How a part file is collected from the sources and split into pages.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/RunOutput.h"

namespace {

using Pages = std::vector<std::pair<std::string, std::string>>;

// One part file "s/a.js" from sources that each give the texts listed (a
// source with none gives nothing to it); the first part carries the paging.
Pages Collect(const std::vector<std::vector<std::string>>& sources, const std::string& pageBytes,
              const std::string& next) {
  engine::RunOutput output;
  for (const auto& texts : sources) {
    engine::RunContribution contribution;
    contribution.made = true;
    for (const std::string& text : texts) {
      // Every part carries the same paging values. In the expected pages "H|" stands once at the
      // top and "L|" once before each source's joined texts, so {"aaaa", "bb"} and {"cccc"} give
      // "H|L|aaaabbL|cccc".
      contribution.parts.parts.push_back({"s/a.js", "H|", "L|", text, pageBytes, next});
    }
    output.Add("style.xsl", "page.html", contribution);
  }
  Pages pages;
  // The sources were all added under one style and page name, so their parts are read from the
  // first collection.
  for (const auto& entry : output.Collections().at(0).parts) {
    for (const auto& page : engine::RunOutput::Pages(entry.first, entry.second)) {
      pages.emplace_back(page.name, page.bytes);
    }
  }
  return pages;
}

TEST(RunOutput, PartFilePages) {
  // The cap counts header, leads, texts and the next-page text. With cap 22, the whole file would
  // take 2 + 3 * 8 = 26 bytes, so it is split; page one takes 2 + 8, plus 12 for "N(s/a.2.js)|",
  // exactly 22. Once a file is split, that room is kept even for the last source: "b" and "c"
  // together need just 18 bytes, yet get separate pages. A file that fits whole needs no such
  // room, as the row with cap 14 shows.
  const struct {
    const char* what;
    std::vector<std::vector<std::string>> sources;
    std::string pageBytes;
    std::string next;
    Pages expected;
  } cases[] = {
      {"no paging: one file however large",
       {{"aaaa", "bb"}, {"cccc"}}, "", "N{next}|",
       {{"s/a.js", "H|L|aaaabbL|cccc"}}},
      {"within the cap: one file, no next",
       {{"aa"}, {"bb"}}, "14", "N{next}|",
       {{"s/a.js", "H|L|aaL|bb"}}},
      {"split between sources, each page but the last names the next",
       {{"aaaaaa"}, {"bbbbbb"}, {"cccccc"}}, "22", "N({next})|",
       {{"s/a.js", "H|L|aaaaaaN(s/a.2.js)|"}, {"s/a.2.js", "H|L|bbbbbbN(s/a.3.js)|"}, {"s/a.3.js", "H|L|cccccc"}}},
      {"as many sources as fit with the next page's name",
       {{"aaaa"}, {"bbbb"}, {"cccc"}, {"dddd"}, {"eeee"}}, "26", "N({next})|",
       {{"s/a.js", "H|L|aaaaL|bbbbN(s/a.2.js)|"}, {"s/a.2.js", "H|L|ccccL|ddddN(s/a.3.js)|"},
        {"s/a.3.js", "H|L|eeee"}}},
      {"a source's several parts stay together",
       {{"a", "b", "c"}, {"d"}}, "7", "",
       {{"s/a.js", "H|L|abc"}, {"s/a.2.js", "H|L|d"}}},
      {"a source larger than the cap gets a page of its own",
       {{"a"}, {"bbbbbbbbbbbbbbbb"}, {"c"}}, "8", "",
       {{"s/a.js", "H|L|a"}, {"s/a.2.js", "H|L|bbbbbbbbbbbbbbbb"}, {"s/a.3.js", "H|L|c"}}},
      {"sources that give nothing to the file do not count",
       {{"a"}, {}, {"b"}, {}}, "6", "",
       {{"s/a.js", "H|L|a"}, {"s/a.2.js", "H|L|b"}}},
      {"every {next} is replaced",
       {{"a"}, {"b"}}, "5", "<{next}{next}>",
       {{"s/a.js", "H|L|a<s/a.2.jss/a.2.js>"}, {"s/a.2.js", "H|L|b"}}},
      {"a cap that is not a whole number of bytes pages nothing",
       {{"aa"}, {"bb"}}, "4k", "",
       {{"s/a.js", "H|L|aaL|bb"}}},
      {"zero pages nothing",
       {{"aa"}, {"bb"}}, "0", "",
       {{"s/a.js", "H|L|aaL|bb"}}},
  };
  // A failed EXPECT lets the remaining rows run, and `what` tells which row failed.
  for (const auto& c : cases) {
    EXPECT_EQ(Collect(c.sources, c.pageBytes, c.next), c.expected) << c.what;
  }
}

TEST(RunOutput, PageNames) {
  // Page 1 keeps the plain name. Later numbers go before the last dot of the name itself, so
  // "names.tar.gz" gives "names.tar.3.gz". A dot in the folder or at the start of the name does
  // not begin an extension; there the number is appended, as in "a.b/names.2" and ".hidden.2".
  const struct {
    std::string name;
    std::size_t number;
    std::string expected;
  } cases[] = {
      {"search/abc.js", 1, "search/abc.js"},
      {"search/abc.js", 2, "search/abc.2.js"},
      {"search/abc.js", 12, "search/abc.12.js"},
      {"names.tar.gz", 3, "names.tar.3.gz"},
      {"a.b/names", 2, "a.b/names.2"},
      {".hidden", 2, ".hidden.2"},
      {"d/.hidden", 2, "d/.hidden.2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::RunOutput::PageName(c.name, c.number), c.expected) << c.name << " " << c.number;
  }
}

}  // namespace
