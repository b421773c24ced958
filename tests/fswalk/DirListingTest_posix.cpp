/*
 * Builds real folders in temporary directories and compares what a DirListing reports with what
 * was put there: the entries kept, their order, attributes, sizes and identities. A listing is
 * opened on a folder first and then read with an attribute set, a selector that decides about file
 * names, and options; after that its entries are reached by index. The identity of the folder
 * itself is there after opening, without a read. Files are identified by device and inode, for
 * which stat serves as the reference.
 */
#include "fswalk/DirListing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fswalk/WalkFiles.h"
#include "support/TempDir.h"

namespace {

using fswalk::DirListing;
using testsupport::TempDir;

// Picks files whose name does not start with "skip", and remembers what it
// was asked about.
class RecordingSelector final : public fswalk::FileSelector {
 public:
  // Names are recorded before the decision, so refused ones are in the list as well. A name
  // shorter than four characters is compared whole and therefore picked.
  bool Select(std::string_view name) override {
    asked.emplace_back(name);
    return name.substr(0, 4) != "skip";
  }
  std::vector<std::string> asked;
};

TEST(WalkListing, KeepsFoldersAndSelectedFilesSortedByBytesWithAttributes) {
  TempDir dir;
  dir.Write("b.txt", "1234");
  dir.Write("skip.txt", "");
  dir.Write("Ж.txt", "");
  dir.Write("A.txt", "");
  dir.Write(".hidden", "");
  dir.Write("sub/x", "");
  const std::string readOnly = dir.Write("ro.txt", "");
  // Without a write bit for anyone the file is reported as faReadOnly.
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);

  DirListing listing;
  ASSERT_TRUE(listing.Open(dir.path()));
  RecordingSelector selector;
  listing.Read(fswalk::faAnyFile, selector, {});

  // Plain byte order: "." comes before "A", capitals before small letters, and "sub" stands among
  // the files instead of in a group of its own. "skip.txt" is missing because the selector refused
  // it.
  const struct {
    std::string name;
    int attributes;
  } expected[] = {
      {".hidden", fswalk::faHidden}, {"A.txt", 0}, {"b.txt", 0}, {"ro.txt", fswalk::faReadOnly},
      {"sub", fswalk::faDirectory},  {"Ж.txt", 0},  // UTF-8 bytes sort after ASCII
  };
  ASSERT_EQ(listing.Count(), std::size(expected));
  for (std::size_t i = 0; i < listing.Count(); ++i) {
    EXPECT_EQ(listing.Entry(i).name, expected[i].name);
    EXPECT_EQ(listing.Entry(i).attributes, expected[i].attributes) << expected[i].name;
  }
  EXPECT_EQ(listing.Entry(2).size, 4);
  // Folders are never offered to the selector.
  for (const std::string& name : selector.asked) EXPECT_NE(name, "sub");
  // Six files were offered, "skip.txt" among them; six entries were kept too, but there "sub"
  // takes its place.
  EXPECT_EQ(selector.asked.size(), 6u);
}

TEST(WalkListing, AttributeSetHoldsBackHiddenEntriesAndFolders) {
  TempDir dir;
  dir.Write("plain", "");
  dir.Write(".dot", "");
  dir.Write(".dotdir/x", "");
  dir.Write("sub/x", "");
  // A name with a leading dot needs faHidden and a folder needs faDirectory, so ".dotdir" needs
  // both and appears in the first call alone. "plain" needs no bit and is kept even when the set
  // names only unrelated attributes.
  const auto names = [&](int attributes) {
    DirListing listing;
    EXPECT_TRUE(listing.Open(dir.path()));
    RecordingSelector selector;
    listing.Read(attributes, selector, {});
    std::vector<std::string> out;
    for (std::size_t i = 0; i < listing.Count(); ++i) out.emplace_back(listing.Entry(i).name);
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(fswalk::faAnyFile), (Names{".dot", ".dotdir", "plain", "sub"}));
  EXPECT_EQ(names(fswalk::faDirectory), (Names{"plain", "sub"}));
  EXPECT_EQ(names(fswalk::faHidden), (Names{".dot", "plain"}));
  EXPECT_EQ(names(fswalk::faReadOnly | fswalk::faArchive), (Names{"plain"}));
}

TEST(WalkListing, WithoutDetailsOnlyLinksAreAskedAbout) {
  TempDir dir;
  dir.Write("plain.txt", "1234");
  const std::string readOnly = dir.Write("ro.txt", "");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  ASSERT_EQ(::symlink("plain.txt", (dir / "link.txt").c_str()), 0);
  dir.MakeDir("sub");
  DirListing listing;
  ASSERT_TRUE(listing.Open(dir.path()));
  RecordingSelector selector;
  listing.Read(fswalk::faAnyFile, selector, {.keepOpen = false, .details = false});
  ASSERT_EQ(listing.Count(), 4u);
  EXPECT_EQ(listing.Entry(0).name, "link.txt");
  // 4 is the size of "1234" in the target; the link's own text, "plain.txt", would give 9.
  EXPECT_EQ(listing.Entry(0).size, 4);  // the link had to be followed anyway
  EXPECT_EQ(listing.Entry(1).name, "plain.txt");
  // The file holds four bytes, but without details its size and time stay 0.
  EXPECT_EQ(listing.Entry(1).size, 0);
  EXPECT_EQ(listing.Entry(1).lastWriteTime, 0);
  EXPECT_EQ(listing.Entry(2).attributes, 0);  // ro.txt: not asked
  // A folder is still recognised as one when details are off.
  EXPECT_EQ(listing.Entry(3).attributes, fswalk::faDirectory);
}

// Picks every file.
class AllFiles final : public fswalk::FileSelector {
 public:
  bool Select(std::string_view) override { return true; }
};

// The identity a listing gives each kept file, by name.
std::vector<std::pair<std::string, fswalk::FileId>> ListedIds(const std::string& folder) {
  DirListing listing;
  EXPECT_TRUE(listing.Open(folder));
  AllFiles all;
  // Folders are masked out, and details are off so that identities are checked in the mode that
  // asks least of the system.
  listing.Read(fswalk::faAnyFile & ~fswalk::faDirectory, all, {.keepOpen = false, .details = false});
  std::vector<std::pair<std::string, fswalk::FileId>> ids;
  for (std::size_t i = 0; i < listing.Count(); ++i) {
    ids.emplace_back(listing.Entry(i).name, listing.Entry(i).id);
  }
  return ids;
}

// stat follows symbolic links, which is what the listing has to match; lstat would give the inode
// of the link itself.
fswalk::FileId StatId(const std::string& path) {
  struct stat st = {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

TEST(WalkListing, FilesCarryTheIdentityOfWhatTheirNameLeadsTo) {
  TempDir dir;
  TempDir elsewhere;
  dir.Write("plain", "");
  dir.Write("other", "");
  // "hard" shares the inode of "plain", "soft" leads to it by name, and "far" leads to a file in
  // another folder.
  ASSERT_EQ(::link((dir / "plain").c_str(), (dir / "hard").c_str()), 0);
  ASSERT_EQ(::symlink("plain", (dir / "soft").c_str()), 0);
  const std::string outside = elsewhere.Write("out", "");
  ASSERT_EQ(::symlink(outside.c_str(), (dir / "far").c_str()), 0);
  // Kernel folders lie on a file system whose listing is not trusted for
  // identities: those files are asked about one by one.
  for (const std::string& folder : {dir.path(), std::string("/proc/self")}) {
    const auto ids = ListedIds(folder);
    // An empty listing would let the loop below pass without checking anything.
    ASSERT_FALSE(ids.empty()) << folder;
    for (const auto& [name, id] : ids) {
      EXPECT_EQ(id, StatId(folder + "/" + name)) << folder << "/" << name;
    }
  }
  const auto ids = ListedIds(dir.path());
  ASSERT_EQ(ids.size(), 5u);  // far, hard, other, plain, soft
  // By sorted position 1 is "hard", 3 "plain" and 4 "soft", three names for one file, while 2,
  // "other", is a file of its own.
  EXPECT_EQ(ids[1].second, ids[3].second);
  EXPECT_EQ(ids[4].second, ids[3].second);
  EXPECT_FALSE(ids[2].second == ids[3].second);
}

TEST(WalkListing, FolderHasOneIdentityHoweverItIsReached) {
  TempDir dir;
  dir.MakeDir("real");
  dir.MakeDir("other");
  ASSERT_EQ(::symlink("real", (dir / "link").c_str()), 0);
  DirListing real, link, other;
  ASSERT_TRUE(real.Open(dir / "real"));
  ASSERT_TRUE(link.Open(dir / "link"));
  ASSERT_TRUE(other.Open(dir / "other"));
  // Opening through the link gives the identity of the folder it points to, so a walk can notice
  // that it has been there already.
  EXPECT_EQ(real.Id(), link.Id());
  EXPECT_FALSE(real.Id() == other.Id());
  DirListing missing;
  EXPECT_FALSE(missing.Open(dir / "missing"));
  // After a failed Open the listing can still be asked for its count, which is zero.
  EXPECT_EQ(missing.Count(), 0u);
}

}  // namespace
