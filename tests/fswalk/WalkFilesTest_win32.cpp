// The walker on Windows: backslash paths, drive roots, the hidden attribute,
// the system's listing order, names outside the ANSI code page, long paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "WalkTestSupport.h"
#include "rtl/Exceptions.h"
#include "rtl/WideText_win32.h"
#include "support/TempDir.h"
#include "support/WindowsFiles_win32.h"

namespace {

using Names = std::vector<std::string>;
using fswalk::faAnyFile;
using fswalk::faDirectory;
using fswalk::faHidden;
using testsupport::TempDir;
using walktest::WalkNames;

// The listing order is the file system's: compare what was found.
Names Sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The call replaces the file's attributes rather than adding to them, which is enough for entries
// the test has just made.
void SetHidden(const std::string& path) {
  ::SetFileAttributesW(rtl::SystemPath(path).c_str(), FILE_ATTRIBUTE_HIDDEN);
}

TEST(WalkFiles, ReportsBackslashPathsBelowTheStartFolder) {
  TempDir dir;
  dir.Write("a.xml", "");
  dir.Write("sub/s.xml", "");
  dir.Write("sub/deeper/d.xml", "");
  dir.Write("z.txt", "");
  const std::string r = dir.path();
  // Written in the byte order that Sorted produces: "sub\deeper" comes before "sub\s.xml" because
  // 'd' is below 's'. z.txt is there to be rejected by the mask.
  const Names expected = {r + "\\a.xml", r + "\\sub\\deeper\\d.xml", r + "\\sub\\s.xml"};
  EXPECT_EQ(Sorted(WalkNames(r, "*.xml")), expected);
  EXPECT_EQ(Sorted(WalkNames(r + "\\", "*.xml")), expected);  // a final separator walks the same
  // Each sub-tree comes whole, before or after its siblings.
  const Names walked = WalkNames(r, "*.xml");
  const auto deeper = std::find(walked.begin(), walked.end(), r + "\\sub\\deeper\\d.xml");
  const auto sub = std::find(walked.begin(), walked.end(), r + "\\sub\\s.xml");
  ASSERT_NE(deeper, walked.end());
  // Either file may come first, so the distance is 1 or -1. A distance of 2 would mean that a.xml
  // was reported in the middle of sub.
  EXPECT_EQ(std::abs(deeper - sub), 1);
}

TEST(WalkFiles, RelativeStartFolderStaysRelative) {
  TempDir dir;
  dir.Write("docs/a.xml", "");
  dir.Write("docs/sub/b.xml", "");
  walktest::WorkingDirectory cwd(dir.path());
  ASSERT_TRUE(cwd.ok());
  EXPECT_EQ(Sorted(WalkNames("docs", "*.xml")), (Names{"docs\\a.xml", "docs\\sub\\b.xml"}));
}

TEST(WalkFiles, DriveRootIsWalkedFromTheRoot) {
  // A name no other file on the drive has.
  std::mt19937 random{std::random_device{}()};
  const std::string name = "veltrane-root-" + std::to_string(random()) + ".xml";
  const std::string file = "C:\\" + name;
  {
    // CREATE_NEW fails if the name is taken instead of emptying a file already there. Writing to
    // the root often needs raised rights, so a failure skips the test.
    const HANDLE h = ::CreateFileW(rtl::SystemPath(file).c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) GTEST_SKIP() << "cannot create a file in C:\\";
    ::CloseHandle(h);
  }
  // The mask is the plain random name, so the walk may pass through the whole drive and still find
  // one file. The result is kept until the file is deleted, so that a failed comparison leaves
  // nothing in the root.
  const Names found = WalkNames("C:\\", name);
  ::DeleteFileW(rtl::SystemPath(file).c_str());
  // The root already ends in a backslash, and no second one may be added before the name.
  EXPECT_EQ(found, (Names{file}));
}

TEST(WalkFiles, HiddenMeansTheAttributeNotALeadingDot) {
  TempDir dir;
  dir.Write(".dot.xml", "");
  SetHidden(dir.Write("hidden.xml", ""));
  dir.Write("hiddenDir/in.xml", "");
  SetHidden(dir / "hiddenDir");
  const std::string r = dir.path();
  EXPECT_EQ(Sorted(WalkNames(r, "*.xml")),
            (Names{r + "\\.dot.xml", r + "\\hidden.xml", r + "\\hiddenDir\\in.xml"}));
  // Only hidden.xml and hiddenDir carry the attribute, yet in.xml goes too, because a hidden
  // folder is not entered when the bit is cleared.
  EXPECT_EQ(Sorted(WalkNames(r, "*.xml", faAnyFile & ~faHidden)), (Names{r + "\\.dot.xml"}));
  EXPECT_EQ(Sorted(WalkNames(r, "*.xml", faAnyFile & ~faDirectory)),
            (Names{r + "\\.dot.xml", r + "\\hidden.xml"}));
}

TEST(WalkFiles, NamesOutsideTheAnsiCodePage) {
  TempDir dir;
  dir.Write("Ωμέγα/日本語.xml", "");
  dir.Write("Ωμέγα/ÄÖÜ.XML", "");
  const std::string r = dir.path();
  EXPECT_EQ(Sorted(WalkNames(r, "*.xml")),
            (Names{r + "\\Ωμέγα\\ÄÖÜ.XML", r + "\\Ωμέγα\\日本語.xml"}));
  // A plain name matches in any case, letters outside ASCII included.
  EXPECT_EQ(WalkNames(r, "äöü.xml"), (Names{r + "\\Ωμέγα\\ÄÖÜ.XML"}));
}

TEST(WalkFiles, FilesBeyondTheClassicPathLimitAreFound) {
  TempDir dir;
  // Each round adds 51 characters, a separator and a 50-letter name, until the path has at least
  // 300, past the classic limit of 260. From a start of 40 it takes six rounds and ends at 346.
  // Each single name stays well below the 255 that a file system allows.
  std::string deep = dir.path();
  while (deep.size() < 300) deep += "\\" + std::string(50, 'd');
  testsupport::CreateFoldersLong(deep);
  const std::string file = deep + "\\deep.xml";
  const HANDLE h = ::CreateFileW(rtl::SystemPath(file).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ::CloseHandle(h);
  const Names found = WalkNames(dir.path(), "*.xml");
  // The long tree is removed from its first folder down, before the comparison, so it goes even
  // when the names differ.
  testsupport::RemoveTreeLong(dir / std::string(50, 'd'));
  EXPECT_EQ(found, (Names{file}));
}

TEST(WalkFiles, MissingStartFolderNamesItWithoutItsSeparator) {
  TempDir dir;
  try {
    // The mask is malformed too, so catching EOSError shows that the missing folder is reported
    // before the mask is looked at.
    WalkNames(dir / "missing\\", "[bad");
    ADD_FAILURE();
  } catch (const rtl::EOSError& e) {
    EXPECT_EQ(e.Message(), "Указанный путь \"" + (dir / "missing") + "\" не найден");
  }
}

}  // namespace
