// The walker visits each real folder and reports each real file once, under
// the first path in walk order, however many links and names lead to them;
// temporary files and the state file of update runs are never reported.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fswalk/WalkFiles.h"
#include "fswalk/WalkTestSupport.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;
using walktest::WalkNames;
using Names = std::vector<std::string>;

enum class Kind { kFile, kLink, kHardLink };

// One entry of a test tree, at `path` below the temporary folder. A link
// holds `target` as written; a hard link names its other name's path.
struct Node {
  Kind kind;
  std::string path;
  std::string target;
};

void Build(const TempDir& dir, const std::vector<Node>& nodes) {
  for (const Node& node : nodes) {
    const std::string path = dir / node.path;
    switch (node.kind) {
      case Kind::kFile:
        dir.Write(node.path, node.path);
        break;
      case Kind::kLink:
        dir.MakeDir(node.path.substr(0, node.path.rfind('/')));
        ASSERT_EQ(::symlink(node.target.c_str(), path.c_str()), 0) << node.path;
        break;
      case Kind::kHardLink:
        dir.MakeDir(node.path.substr(0, node.path.rfind('/')));
        ASSERT_EQ(::link((dir / node.target).c_str(), path.c_str()), 0) << node.path;
        break;
    }
  }
}

// A tree, the walk of its folder "w" with `mask`, and what it reports (paths
// below the temporary folder).
struct WalkCase {
  const char* name;
  std::vector<Node> tree;
  std::string mask;
  Names expected;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class WalkOnce : public testing::TestWithParam<WalkCase> {};

TEST_P(WalkOnce, ReportsEachFileOnceUnderItsFirstPath) {
  const WalkCase& c = GetParam();
  TempDir dir;
  Build(dir, c.tree);
  Names expected;
  for (const std::string& name : c.expected) expected.push_back(dir / name);
  EXPECT_EQ(WalkNames(dir / "w", c.mask), expected);
}

constexpr Kind F = Kind::kFile;
constexpr Kind L = Kind::kLink;
constexpr Kind H = Kind::kHardLink;

const WalkCase kCases[] = {
    {"LinksBackToTheStartFolderAreEmpty",
     {{F, "w/a/x.xml", ""}, {L, "w/a/up", ".."}, {L, "w/a/self", "."}, {L, "w/top", "../w"}},
     "*.xml",
     {"w/a/x.xml"}},
    {"LinkToASiblingWalkedAlreadyIsEmpty",
     {{F, "w/a/x.xml", ""}, {L, "w/b", "a"}},
     "*.xml",
     {"w/a/x.xml"}},
    {"LinkMetFirstTakesTheFolder",
     {{L, "w/a", "z"}, {F, "w/z/x.xml", ""}, {F, "w/z/sub/y.xml", ""}},
     "*.xml",
     {"w/a/sub/y.xml", "w/a/x.xml"}},
    {"TwoLinksToOneFolderOutside",
     {{F, "ext/y.xml", ""}, {L, "w/e1", "../ext"}, {L, "w/e2", "../ext"}},
     "*.xml",
     {"w/e1/y.xml"}},
    {"HardLinksInDifferentFolders",
     {{F, "w/a/x.xml", ""}, {H, "w/b/y.xml", "w/a/x.xml"}, {F, "w/b/z.xml", ""}},
     "*.xml",
     {"w/a/x.xml", "w/b/z.xml"}},
    {"HardLinksInOneFolder",
     {{F, "w/b.xml", ""}, {H, "w/a.xml", "w/b.xml"}},
     "*.xml",
     {"w/a.xml"}},
    {"LinkedFileInAnotherFolder",
     {{F, "w/b/real.xml", ""}, {L, "w/a/link.xml", "../b/real.xml"}},
     "*.xml",
     {"w/a/link.xml"}},
    {"LinkedFileInOneFolder",
     {{F, "w/a.xml", ""}, {L, "w/0.xml", "a.xml"}, {L, "w/b.xml", "a.xml"}},
     "*.xml",
     {"w/0.xml"}},
    {"WalkOrderNotListingOrderDecides",
     {{F, "w/z.xml", ""}, {H, "w/sub/y.xml", "w/z.xml"}},
     "*.xml",
     {"w/sub/y.xml"}},
    {"NamesTheMaskRejectsHideNothing",
     {{F, "w/z.xml", ""}, {H, "w/a.txt", "w/z.xml"}, {L, "w/b.txt", "z.xml"}},
     "*.xml",
     {"w/z.xml"}},
    {"TemporaryFilesAreNeverReported",
     {{F, "w/.a.xml.~vtAb12Cd.tmp", ""},
      {F, "w/.a.xml.~vtAb12C.tmp", ""},
      {F, "w/.a.xml.~vtAb12Cd.tmpx", ""},
      {F, "w/.a.xml.~vtZz0099.bak", ""},
      {F, "w/a.xml", ""},
      {L, "w/.b.xml.~vtQwErTy.tmp", "a.xml"}},
     "*",
     {"w/.a.xml.~vtAb12C.tmp", "w/.a.xml.~vtAb12Cd.tmpx", "w/a.xml"}},
    {"TemporaryFileNamedByTheMaskItself",
     {{F, "w/.a.xml.~vtAb12Cd.tmp", ""}, {F, "w/sub/.A.XML.~VTAB12CD.TMP", ""}},
     ".a.xml.~vtAb12Cd.tmp",
     {"w/sub/.A.XML.~VTAB12CD.TMP"}},
    {"StateFileIsNeverReported",
     {{F, "w/.veltrane-state", ""}, {F, "w/sub/.Veltrane-State", ""}, {F, "w/.veltrane-states", ""}},
     "*",
     {"w/.veltrane-states"}},
    {"StateFileNamedByTheMaskItself", {{F, "w/.veltrane-state", ""}}, ".veltrane-state", {}},
};

INSTANTIATE_TEST_SUITE_P(Trees, WalkOnce, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WalkCase>& info) {
                           return std::string(info.param.name);
                         });

std::string Level(int i) {
  std::string name = "L";
  name += std::to_string(i);
  return name;
}

TEST(WalkOnce, DiamondOfLinksTwentyLevelsDeepEndsWithEachFileOnce) {
  // Folders L0..L20 side by side, each holding f.xml and two links, a and b,
  // to the next: 2^20 paths lead to L20, but each folder is walked once.
  constexpr int kLevels = 20;
  TempDir dir;
  for (int i = 0; i <= kLevels; ++i) {
    const std::string folder = dir.MakeDir(Level(i));
    dir.Write(Level(i) + "/f.xml", "");
    if (i == kLevels) break;
    const std::string next = "../" + Level(i + 1);
    for (const char* link : {"/a", "/b"}) {
      ASSERT_EQ(::symlink(next.c_str(), (folder + link).c_str()), 0);
    }
  }
  // Every folder is reached first through the a-links, the deepest file
  // comes first: "a" sorts before "f.xml".
  Names expected;
  for (int depth = kLevels; depth >= 0; --depth) {
    std::string path = dir / "L0";
    for (int i = 0; i < depth; ++i) path += "/a";
    expected.push_back(path + "/f.xml");
  }
  EXPECT_EQ(WalkNames(dir / "L0", "*.xml"), expected);
}

TEST(WalkOnce, RunCountsAndConvertsEachFileOnce) {
  TempDir dir;
  dir.Write("style.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:output method=\"text\"/><xsl:template match=\"/\">page</xsl:template>"
            "</xsl:stylesheet>");
  dir.Write("src/a/x.xml", "<unit/>");
  dir.Write("src/d/z.xml", "<unit/>");
  ASSERT_EQ(::symlink("a", (dir / "src/b").c_str()), 0);
  dir.MakeDir("src/c");
  ASSERT_EQ(::link((dir / "src/a/x.xml").c_str(), (dir / "src/c/y.xml").c_str()), 0);
  ASSERT_EQ(::symlink("../d/z.xml", (dir / "src/c/w.xml").c_str()), 0);

  testsupport::RunOptions options;
  options.workDir = dir.path();
  const auto r = testsupport::RunVeltrane({"src/*.xml", "/t", dir / "style.xsl"}, options);
  EXPECT_EQ(r.out,
            "Source:\nsrc/a\nx.xml -> x.html\nSource:\nsrc/c\nw.xml -> w.html\n"
            "Файлов: - 2; обработано правильно - 2; ошибок - 0\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(testsupport::ReadFile(dir / "src/a/x.html"), "page");
  EXPECT_FALSE(testsupport::PathExists(dir / "src/c/y.html"));
  EXPECT_FALSE(testsupport::PathExists(dir / "src/d/z.html"));
}

}  // namespace
