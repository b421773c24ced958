/*
 * Pins down what WalkFiles reports on POSIX: which files, how their paths are spelled, in what
 * order, and how a walk ends early. Apart from the root test, each test builds a tree in a
 * TempDir, walks it and compares the names as an ordered list, so a changed order fails just as a
 * missing file does. WalkNames serves where only names matter; tests that need the return value,
 * an exception or a change made during the walk call WalkFiles directly. Where a walk is cut short
 * or refused for its mask, the descriptor counts before and after must agree.
 */
#include "fswalk/WalkFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "fswalk/WalkTestSupport.h"
#include "rtl/Exceptions.h"
#include "support/TempDir.h"

namespace {

using fswalk::faAnyFile;
using fswalk::faDirectory;
using fswalk::faHidden;
using fswalk::WalkFiles;
using testsupport::TempDir;
using walktest::WalkNames;
using Names = std::vector<std::string>;

TEST(WalkFiles, VisitsDepthFirstInByteOrderOfNames) {
  TempDir dir;
  // Created out of order: the walk sorts each folder itself.
  dir.Write("z.xml", "");
  dir.Write("sub/s.xml", "");
  dir.Write("sub/A.xml", "");
  dir.Write("a.xml", "");
  dir.Write("B.xml", "");
  dir.Write("sub/deeper/first.xml", "");
  const std::string r = dir.path();
  // Upper case sorts first: 'B' is 0x42 and 'a' is 0x61. A sub-folder is walked at its own place
  // among the files, so all of sub comes between a.xml and z.xml, and deeper comes between A.xml
  // and s.xml.
  EXPECT_EQ(WalkNames(r, "*.xml"),
            (Names{r + "/B.xml", r + "/a.xml", r + "/sub/A.xml", r + "/sub/deeper/first.xml",
                   r + "/sub/s.xml", r + "/z.xml"}));
}

TEST(WalkFiles, TrailingSeparatorWalksTheSameTree) {
  TempDir dir;
  dir.Write("docs/a.xml", "");
  dir.Write("docs/sub/b.xml", "");
  const std::string docs = dir / "docs";
  const Names expected{docs + "/a.xml", docs + "/sub/b.xml"};
  EXPECT_EQ(WalkNames(docs, "*.xml"), expected);
  EXPECT_EQ(WalkNames(docs + "/", "*.xml"), expected);
  // However many separators end the start folder, the reported paths have one between folder and
  // name.
  EXPECT_EQ(WalkNames(docs + "//", "*.xml"), expected);
}

TEST(WalkFiles, RelativeStartFolderStaysRelative) {
  TempDir dir;
  dir.Write("docs/a.xml", "");
  dir.Write("docs/sub/b.xml", "");
  walktest::WorkingDirectory cwd(dir.path());
  ASSERT_TRUE(cwd.ok());
  EXPECT_EQ(WalkNames("docs", "*.xml"), (Names{"docs/a.xml", "docs/sub/b.xml"}));
  EXPECT_EQ(WalkNames("docs/", "*.xml"), (Names{"docs/a.xml", "docs/sub/b.xml"}));
  // The dot is kept as the prefix, so the names are "./docs/..." and not "docs/...".
  EXPECT_EQ(WalkNames(".", "*.xml"), (Names{"./docs/a.xml", "./docs/sub/b.xml"}));
}

TEST(WalkFiles, RootStartFolderReportsSingleSeparator) {
  // Without the folder bit the walk stays in "/", so this stays cheap.
  Names expected;
  if (DIR* root = ::opendir("/")) {
    // The expected list is made independently of the walker. stat follows links, so a link to a
    // regular file counts as a file, while "." and ".." drop out as folders.
    while (const dirent* e = ::readdir(root)) {
      struct stat st;
      const std::string path = std::string("/") + e->d_name;
      if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) expected.push_back(path);
    }
    ::closedir(root);
  }
  // readdir promises no order, but the walk sorts by name.
  std::sort(expected.begin(), expected.end());
  // Only the folder bit is cleared. The hidden bit stays set, so the dot files collected above are
  // expected too.
  EXPECT_EQ(WalkNames("/", "*", faAnyFile & ~faDirectory), expected);
  EXPECT_EQ(WalkNames("//", "*", faAnyFile & ~faDirectory), expected);

  // Into sub-folders too: the first file found is "/x/..." and never "//x".
  std::string first;
  // Returning false at the first file keeps this from walking the whole system, and makes
  // WalkFiles itself return false.
  EXPECT_FALSE(
      WalkFiles("/", "*", faAnyFile, [&](const std::string& name, const fswalk::FileDetails&) {
        first = name;
        return false;
      }));
  // Shows that a file was found at all, and guards the indexing below.
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], '/');
  EXPECT_EQ(first.find("//"), std::string::npos) << first;
}

TEST(WalkFiles, EmptyMaskMeansNamesWithADot) {
  TempDir dir;
  dir.Write("a.b", "");
  dir.Write(".profile", "");
  dir.Write("readme", "");
  dir.Write("sub/c.d", "");
  const std::string r = dir.path();
  // readme has no dot and is left out. The folder sub has none either but is still entered: the
  // mask applies to files, not to the folders on the way.
  EXPECT_EQ(WalkNames(r, ""), (Names{r + "/.profile", r + "/a.b", r + "/sub/c.d"}));
}

TEST(WalkFiles, PlainNameMaskFindsTheNameInAnyCaseAcrossTheTree) {
  TempDir dir;
  dir.Write("Unit1.xml", "");
  dir.Write("sub/UNIT1.XML", "");
  dir.Write("sub/unit1.xml.bak", "");
  dir.Write("sub/deep/unit1.xml", "");
  dir.Write("x/ФАЙЛ.XML", "");
  dir.Write("x/файл.xml", "");
  dir.Write("x/фАЙЛ.xml", "");
  dir.Write("x/файлы.xml", "");
  const std::string r = dir.path();
  // The whole name must be equal, so unit1.xml.bak is not found.
  EXPECT_EQ(WalkNames(r, "Unit1.xml"),
            (Names{r + "/Unit1.xml", r + "/sub/UNIT1.XML", r + "/sub/deep/unit1.xml"}));
  // The lower-cased equality folds Cyrillic too...
  EXPECT_EQ(WalkNames(r, "Файл.xml"),
            (Names{r + "/x/ФАЙЛ.XML", r + "/x/фАЙЛ.xml", r + "/x/файл.xml"}));
  // ...but a mask with wildcards folds ASCII letters only.
  EXPECT_EQ(WalkNames(r, "Ф*.xml"), (Names{r + "/x/ФАЙЛ.XML"}));
}

TEST(WalkFiles, NameIsMatchedLiterallyAndByTheMask) {
  TempDir dir;
  dir.Write("[a].xml", "");
  dir.Write("a.xml", "");
  dir.Write("b.xml", "");
  dir.Write(".xml", "");
  dir.Write("a", "");
  const std::string r = dir.path();
  // One file matches as literal text, the other because [a] is a set holding the letter a. '['
  // (0x5B) sorts before 'a' (0x61).
  EXPECT_EQ(WalkNames(r, "[a].xml"), (Names{r + "/[a].xml", r + "/a.xml"}));
  // After a star the question mark demands no character: ".xml" has nothing before its dot and
  // still matches. Without a star it does demand one, so "a?" below does not find the file "a".
  EXPECT_EQ(WalkNames(r, "*?.xml"),
            (Names{r + "/.xml", r + "/[a].xml", r + "/a.xml", r + "/b.xml"}));
  EXPECT_EQ(WalkNames(r, "a?"), Names{});
}

TEST(WalkFiles, AttributeSetFiltersHiddenEntriesAndSubFolders) {
  TempDir dir;
  dir.Write("top.xml", "");
  dir.Write(".hidden.xml", "");
  dir.Write(".hdir/in-hidden.xml", "");
  dir.Write(".hdir/.both.xml", "");
  dir.Write("sub/in-sub.xml", "");
  const std::string r = dir.path();
  EXPECT_EQ(WalkNames(r, "*.xml", faAnyFile),
            (Names{r + "/.hdir/.both.xml", r + "/.hdir/in-hidden.xml", r + "/.hidden.xml",
                   r + "/sub/in-sub.xml", r + "/top.xml"}));
  // Clearing the hidden bit also closes hidden folders: in-hidden.xml has no leading dot itself
  // but goes with .hdir.
  EXPECT_EQ(WalkNames(r, "*.xml", faAnyFile & ~faHidden),
            (Names{r + "/sub/in-sub.xml", r + "/top.xml"}));
  EXPECT_EQ(WalkNames(r, "*.xml", faAnyFile & ~faDirectory),
            (Names{r + "/.hidden.xml", r + "/top.xml"}));
  // Ordinary files need no bit, so an empty set still reports the visible ones in the start
  // folder.
  EXPECT_EQ(WalkNames(r, "*.xml", 0), (Names{r + "/top.xml"}));
}

TEST(WalkFiles, ReportsLastWriteTimeAndSize) {
  TempDir dir;
  const std::string recent = dir.Write("recent.xml", "12345");
  const std::string old = dir.Write("old.xml", "");
  const std::string big = dir.Write("sparse.xml", "");

  // 2001-02-03 04:05:06.1234567 UTC.
  struct tm when = {};
  // tm_year counts from 1900 and tm_mon from 0, so 101 and 1 mean February 2001. timegm reads the
  // fields as UTC, which keeps the test independent of the local time zone.
  when.tm_year = 101, when.tm_mon = 1, when.tm_mday = 3;
  when.tm_hour = 4, when.tm_min = 5, when.tm_sec = 6;
  const time_t seconds = timegm(&when);
  // UTIME_OMIT leaves the access time alone; only the second entry, the write time, is set.
  const struct timespec recentTimes[2] = {{0, UTIME_OMIT}, {seconds, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, recent.c_str(), recentTimes, 0), 0);
  // Half a second before 1970.
  const struct timespec oldTimes[2] = {{0, UTIME_OMIT}, {-1, 500000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, old.c_str(), oldTimes, 0), 0);
  // Beyond 32 bits, without taking the space.
  ASSERT_EQ(::truncate(big.c_str(), 5LL << 30), 0);

  const auto found = walktest::WalkDetails(dir.path(), "*.xml");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].name, old);
  // The nanosecond part of a timespec is never negative, so half a second before 1970 is -1 s plus
  // 500000000 ns. That gives 11644473600 - 1 whole seconds and 5000000 units of 100 ns.
  EXPECT_EQ(found[0].lastWriteTime, 11644473599LL * 10000000 + 5000000);
  EXPECT_EQ(found[0].size, 0);
  EXPECT_EQ(found[1].name, recent);
  // The unit is 100 ns, and the rest is cut off: 123456789 ns become 1234567.
  EXPECT_EQ(found[1].lastWriteTime, (seconds + 11644473600LL) * 10000000 + 1234567);
  EXPECT_EQ(found[1].size, 5);
  EXPECT_EQ(found[2].name, big);
  // 5 << 30 is 5368709120; a size squeezed through 32 bits would come out as 1073741824.
  EXPECT_EQ(found[2].size, 5LL << 30);
}

TEST(WalkFiles, StoppingCallbackEndsTheWalkAndClosesEverything) {
  TempDir dir;
  dir.Write("a/b/c/1.xml", "");
  dir.Write("a/b/c/2.xml", "");
  dir.Write("a/b/d/3.xml", "");
  dir.Write("z.xml", "");
  const int before = walktest::OpenDescriptorCount();
  Names seen;
  const bool ranToEnd = WalkFiles(dir.path(), "*.xml", faAnyFile,
                                  [&](const std::string& name, const fswalk::FileDetails&) {
                                    seen.push_back(name);
                                    return false;
                                  });
  EXPECT_FALSE(ranToEnd);
  // The stop comes three folders down, and must end the loops of all the folders above: neither
  // 2.xml beside it nor z.xml at the top may follow.
  EXPECT_EQ(seen, (Names{dir / "a/b/c/1.xml"}));
  EXPECT_EQ(walktest::OpenDescriptorCount(), before);
}

TEST(WalkFiles, WithoutCallbackWalksEverythingAndRunsToTheEnd) {
  TempDir dir;
  dir.Write("a.xml", "");
  dir.Write("sub/b.xml", "");
  // An empty callback counts as one that returns true: nothing is called, and the walk still
  // reports that it ran to the end.
  EXPECT_TRUE(WalkFiles(dir.path(), "*.xml", faAnyFile, fswalk::FileFoundCallback{}));
  EXPECT_TRUE(WalkFiles(dir.path(), "*.xml", faAnyFile,
                        [](const std::string&, const fswalk::FileDetails&) { return true; }));
}

// A type of the test's own, so that catching it proves the exception came from the callback and
// passed through the walk unchanged. It carries the name out, since a walk that throws returns
// nothing.
struct CallbackFault {
  std::string name;
};

TEST(WalkFiles, RaisingCallbackLeavesNoListingOpen) {
  TempDir dir;
  dir.Write("a/b/c/x.xml", "");
  dir.Write("a/b/c2/y.xml", "");
  dir.Write("a/b2/z.xml", "");
  const int before = walktest::OpenDescriptorCount();
  int during = 0;
  try {
    WalkFiles(dir.path(), "*.xml", faAnyFile,
              [&](const std::string& name, const fswalk::FileDetails&) -> bool {
                during = walktest::OpenDescriptorCount();
                throw CallbackFault{name};
              });
    ADD_FAILURE() << "the callback's exception did not come through";
  } catch (const CallbackFault& fault) {
    EXPECT_EQ(fault.name, dir / "a/b/c/x.xml");
  }
  // The folders above the file were open while the callback ran.
  EXPECT_GT(during, before);
  // This means something only because the count was higher during the callback: unwinding has
  // closed those listings.
  EXPECT_EQ(walktest::OpenDescriptorCount(), before);
}

TEST(WalkFiles, MissingStartFolderRaisesBeforeTheMaskIsCompiled) {
  TempDir dir;
  dir.Write("file.xml", "");
  int calls = 0;
  const auto count = [&](const std::string&, const fswalk::FileDetails&) {
    ++calls;
    return true;
  };
  // The fault names the folder without its final separator. A plain file given as the folder, and
  // an empty string, count as not found too.
  const struct {
    std::string folder;
    std::string reported;
  } cases[] = {
      {dir / "missing/", dir / "missing"},
      {dir / "missing", dir / "missing"},
      {dir / "file.xml", dir / "file.xml"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // "[abc" is not a valid mask. Getting EOSError for it as well shows that the folder is checked
    // first.
    for (const std::string mask : {"*.xml", "[abc"}) {
      try {
        WalkFiles(c.folder, mask, faAnyFile, count);
        ADD_FAILURE() << "no fault for " << c.folder;
      } catch (const rtl::EOSError& e) {
        EXPECT_EQ(e.Message(), "Указанный путь \"" + c.reported + "\" не найден");
        EXPECT_STREQ(e.ClassName(), "EOSError");
      }
    }
  }
  EXPECT_EQ(calls, 0);
}

TEST(WalkFiles, InvalidMaskRaisesBeforeAnyListing) {
  TempDir dir;
  dir.Write("a.xml", "");
  int calls = 0;
  const int before = walktest::OpenDescriptorCount();
  try {
    WalkFiles(dir.path(), "[abc", faAnyFile, [&](const std::string&, const fswalk::FileDetails&) {
      ++calls;
      return true;
    });
    ADD_FAILURE() << "no fault";
  } catch (const rtl::EMaskException& e) {
    // The mask has four characters, so position 5, counted from 1, lies just past the end of the
    // unclosed set.
    EXPECT_EQ(e.Message(), "'[abc' is an invalid mask at (5)");
  }
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(walktest::OpenDescriptorCount(), before);
}

TEST(WalkFiles, FolderIsReadWhenEntered) {
  TempDir dir;
  dir.Write("a.xml", "");
  dir.Write("b.xml", "");
  // sub must exist before the walk starts, because the start folder's listing is already fixed
  // when the callback first runs.
  dir.MakeDir("sub");
  Names seen;
  WalkFiles(dir.path(), "*.xml", faAnyFile,
            [&](const std::string& name, const fswalk::FileDetails&) {
              // Only the first call adds files. aa.xml sorts between a.xml and b.xml, so a listing
              // still being read could have shown it next.
              if (seen.empty()) {
                dir.Write("aa.xml", "");       // in a folder already read: not seen
                dir.Write("sub/new.xml", "");  // in one not yet entered: seen
              }
              seen.push_back(name);
              return true;
            });
  EXPECT_EQ(seen, (Names{dir / "a.xml", dir / "b.xml", dir / "sub/new.xml"}));
}

}  // namespace
