// File streams on Windows: "without sharing" is share mode 0, which every
// other open meets, readers included.
#include <gtest/gtest.h>
#include <windows.h>

#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Streams.h"
#include "support/PlatformFacts.h"
#include "support/TempDir.h"
#include "support/WindowsFiles_win32.h"

namespace {

using rtl::FileMode;
using rtl::TFileStream;
using testsupport::ReadFile;
using testsupport::TempDir;

template <class E, class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return "<no exception>";
}

std::string SystemText(int error) {
  return rtl::SystemErrorMessage(error);
}

TEST(FileStream, OpenFailuresNameTheFullPathAndTheSystemText) {
  TempDir dir;
  EXPECT_EQ(MessageOf<rtl::EFOpenError>([&] { TFileStream(dir / "none.xml", FileMode::OpenRead); }),
            "Cannot open file \"" + (dir / "none.xml") + "\". " + SystemText(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(
      MessageOf<rtl::EFCreateError>([&] { TFileStream(dir / "no/dir.html", FileMode::Create); }),
      "Cannot create file \"" + (dir / "no/dir.html") + "\". " + SystemText(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(MessageOf<rtl::EFOpenError>([&] { TFileStream(dir.path(), FileMode::OpenRead); }),
            "Cannot open file \"" + dir.path() + "\". " + SystemText(ERROR_ACCESS_DENIED));
  // A relative name is shown as the full path it stands for.
  EXPECT_EQ(
      MessageOf<rtl::EFOpenError>([&] { TFileStream("none/../none.xml", FileMode::OpenRead); }),
      "Cannot open file \"" + rtl::GetCurrentDir() + "\\none.xml\". " +
          SystemText(ERROR_FILE_NOT_FOUND));
}

// Readers share a file with readers only; a writer shares it with nobody.
TEST(FileStream, ReadersShareAndWritersAreAlone) {
  TempDir dir;
  const std::string file = dir.Write("a.xml", "content");
  const std::string sharing =
      "Cannot open file \"" + file + "\". " + SystemText(ERROR_SHARING_VIOLATION);
  {
    TFileStream reader(file, FileMode::OpenRead);
    TFileStream secondReader(file, FileMode::OpenRead);
    EXPECT_THROW(TFileStream(file, FileMode::Create), rtl::EFCreateError);
  }
  EXPECT_EQ(ReadFile(file), "content");  // a refused create empties nothing
  {
    TFileStream writer(file, FileMode::Create);
    EXPECT_EQ(MessageOf<rtl::EFOpenError>([&] { TFileStream(file, FileMode::OpenRead); }), sharing);
  }
  // Another program that holds the file for writing.
  testsupport::HeldFile other(file);
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(MessageOf<rtl::EFOpenError>([&] { TFileStream(file, FileMode::OpenRead); }), sharing);
}

TEST(FileStream, ReadsOnlyFilesOnDiskAndKnowsTheirSize) {
  TempDir dir;
  const std::string file = dir.Write("a.xml", "content");
  EXPECT_EQ(TFileStream(file, FileMode::OpenRead).Size(), 7);
  // A device name opens the device, which is never read as a document.
  const std::string message =
      MessageOf<rtl::EFOpenError>([&] { TFileStream("NUL", FileMode::OpenRead); });
  EXPECT_NE(message.find("Not a regular file"), std::string::npos) << message;
}

TEST(FileStream, NamesOutsideTheAnsiCodePageAndLongPaths) {
  TempDir dir;
  // Greek, Japanese and an emoji: no ANSI code page holds them all.
  const std::string unicode = dir / "Ωμέγα-日本-😀.xml";
  {
    TFileStream writer(unicode, FileMode::Create);
    writer.Write("text", 4);
  }
  EXPECT_EQ(TFileStream(unicode, FileMode::OpenRead).Size(), 4);
  // Beyond the classic limit of 260 characters.
  std::string deep = dir.path();
  while (deep.size() < 300) deep += "\\" + std::string(40, 'd');
  testsupport::CreateFoldersLong(deep);
  const std::string longName = deep + "\\" + std::string(30, 'f') + ".xml";
  {
    TFileStream writer(longName, FileMode::Create);
    writer.Write("long", 4);
  }
  EXPECT_EQ(TFileStream(longName, FileMode::OpenRead).Size(), 4);
  testsupport::RemoveTreeLong(dir / std::string(40, 'd'));
}

}  // namespace
