/*
 * Checks how file streams open files on a POSIX system: which error text each refusal carries, how
 * readers and writers exclude each other, and that reading is limited to regular files. The tests
 * create real files in a temporary folder and compare whole messages, so a change of wording fails
 * here.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>


#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "support/TempDir.h"

namespace {

using rtl::FileMode;
using rtl::TFileStream;
using testsupport::ReadFile;
using testsupport::TempDir;

// Gives the message of an E thrown by f. Other exception types are not caught and fail the test.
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
  // The system itself would open a directory for reading, so the stream has to turn it down on its
  // own.
  EXPECT_EQ(MessageOf<rtl::EFOpenError>([&] { TFileStream(dir.path(), FileMode::OpenRead); }),
            "Cannot open file \"" + dir.path() + "\". Is a directory");
}

TEST(FileStream, OpensWithoutSharing) {
  TempDir dir;
  std::string file = dir.Write("a.xml", "content");
  {
    TFileStream reader(file, FileMode::OpenRead);
    TFileStream secondReader(file, FileMode::OpenRead);  // readers share
    // Create must be refused before the file is truncated; the content check after this block
    // depends on that order.
    EXPECT_THROW(TFileStream(file, FileMode::Create), rtl::EFCreateError);
  }
  EXPECT_EQ(ReadFile(file), "content");  // a refused create empties nothing
  TFileStream writer(file, FileMode::Create);
  EXPECT_THROW(TFileStream(file, FileMode::OpenRead), rtl::EFOpenError);
}

TEST(FileStream, ReadsOnlyRegularFilesAndKnowsTheirSize) {
  TempDir dir;
  std::string file = dir.Write("a.xml", "content");
  EXPECT_EQ(TFileStream(file, FileMode::OpenRead).Size(), 7);
  // Opening a FIFO for reading normally waits for a writer. None exists here, so an open that
  // waited would hang the test.
  std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO neither blocks the open nor is read.
  EXPECT_EQ(MessageOf<rtl::EFOpenError>([&] { TFileStream(fifo, FileMode::OpenRead); }),
            "Cannot open file \"" + fifo + "\". Not a regular file");
}

TEST(FileStream, AFileHeldByAnotherProgramReadsAsASharingViolation) {
  TempDir dir;
  std::string file = dir.Write("a.xml", "content");
  // The holder is this same process, so two streams must conflict even without a second program.
  // The expected message is the Windows wording for a sharing violation, not a POSIX error text.
  TFileStream writer(file, FileMode::Create);
  EXPECT_EQ(MessageOf<rtl::EFOpenError>([&] { TFileStream(file, FileMode::OpenRead); }),
            "Cannot open file \"" + file +
                "\". The process cannot access the file because it is being used by another "
                "process");
}

}  // namespace
