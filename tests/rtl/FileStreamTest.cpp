/*
 * Exercises file streams and file replacement against a real temporary folder: the wording of open
 * errors, the refusal to share a file with a writer, and a replacement that shows its content only
 * once committed. ReadFile looks at the disk independently of the streams, even while they refuse
 * each other.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "support/TempDir.h"

namespace {

using rtl::FileMode;
using rtl::TFileStream;
using testsupport::ReadFile;
using testsupport::TempDir;

// E is named by the caller, F is deduced. An exception of another type passes through and fails
// the test; a call that throws nothing yields a text that matches no expected message.
template <class E, class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return "<no exception>";
}

TEST(FileStream, OpenFailuresNameTheFullPathAndTheSystemText) {
  TempDir dir;
  EXPECT_EQ(MessageOf<rtl::EFOpenError>([&] { TFileStream(dir / "none.xml", FileMode::OpenRead); }),
            "Cannot open file \"" + dir.path() + "/none.xml\". No such file or directory");
  EXPECT_EQ(
      MessageOf<rtl::EFCreateError>([&] { TFileStream(dir / "no/dir.html", FileMode::Create); }),
      "Cannot create file \"" + dir.path() + "/no/dir.html\". No such file or directory");
  // POSIX lets a directory be opened for reading, so the refusal has to come at the open and not
  // at a later read.
  EXPECT_EQ(MessageOf<rtl::EFOpenError>([&] { TFileStream(dir.path(), FileMode::OpenRead); }),
            "Cannot open file \"" + dir.path() + "\". Is a directory");
}

TEST(FileStream, OpensWithoutSharing) {
  TempDir dir;
  std::string file = dir.Write("a.xml", "content");
  {
    TFileStream reader(file, FileMode::OpenRead);
    TFileStream secondReader(file, FileMode::OpenRead);  // readers share
    EXPECT_THROW(TFileStream(file, FileMode::Create), rtl::EFCreateError);
  }
  EXPECT_EQ(ReadFile(file), "content");  // a refused create empties nothing
  // Both readers ended with the block above, so the file is free again. This writer stays open
  // through the next check.
  TFileStream writer(file, FileMode::Create);
  EXPECT_THROW(TFileStream(file, FileMode::OpenRead), rtl::EFOpenError);
}

TEST(FileStream, ReplacementKeepsTheFileUntilCommitAndTakesOverItsMode) {
  TempDir dir;
  std::string file = dir.Write("a.xml", "old");
  ::chmod(file.c_str(), 0640);
  {
    rtl::TReplacementFile replacement(file);
    replacement.Stream().Write("new", 3);
    EXPECT_EQ(ReadFile(file), "old");
    // Another program cannot open the file while it is being replaced.
    EXPECT_THROW(TFileStream(file, FileMode::OpenRead), rtl::EFOpenError);
    replacement.Commit();
  }
  EXPECT_EQ(ReadFile(file), "new");
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type from st_mode and leaves the permission bits, so 0640 must have
  // passed to the new file.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (::geteuid() != 0) {
    // A file that may not be written is not replaced either.
    ::chmod(file.c_str(), 0440);
    // Root ignores permission bits, hence the geteuid check. The braces matter: with parentheses
    // the statement would declare a variable named file.
    EXPECT_THROW(rtl::TReplacementFile{file}, rtl::EFCreateError);
    ::chmod(file.c_str(), 0640);
  }
  {
    // Leaves its scope without Commit, so "half" must vanish together with the file that held it.
    rtl::TReplacementFile abandoned(file);
    abandoned.Stream().Write("half", 4);
  }
  EXPECT_EQ(ReadFile(file), "new");
  // Counts the folder's entries: a.xml alone may remain after one committed and one abandoned
  // replacement.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left behind
}

}  // namespace
