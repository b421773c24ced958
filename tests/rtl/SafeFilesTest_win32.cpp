// Safe writes on Windows: replacement by name, the read-only attribute, share
// modes and hard links.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>

#include "rtl/Exceptions.h"
#include "rtl/SafeFiles.h"
#include "rtl/ScratchName.h"
#include "support/TempDir.h"
#include "support/WindowsFiles_win32.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

// The helpers convert between UTF-8 and the wide names of Windows; a path built from a plain
// narrow string would be read in the system's code page instead.
std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(testsupport::FsPath(folder))) {
    names.insert(testsupport::Utf8(entry.path().filename()));
  }
  return names;
}

// Follows a page through its three endings. Commit puts the new content under the name,
// destruction without Commit keeps the old page, and Discard removes the old page too.
TEST(OutputFile, TakesItsNameOnlyWhenComplete) {
  TempDir dir;
  const std::string page = dir.Write("a.html", "old page");
  {
    rtl::OutputFile output(page);
    output.Stream().Write("new page", 8);
    // Until Commit the name still shows the old content, so a reader never meets a half-written
    // page.
    EXPECT_EQ(ReadFile(page), "old page");
    EXPECT_EQ(NamesIn(dir.path()).size(), 2u);  // the page and the temporary file
    const rtl::FileId id = output.Commit();
    EXPECT_EQ(rtl::GetFileId(page), id);
  }
  EXPECT_EQ(ReadFile(page), "new page");
  EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"a.html"}));
  {
    rtl::OutputFile output(page);
    output.Stream().Write("unfinished", 10);
  }  // never committed: the page stays, the temporary file goes
  EXPECT_EQ(ReadFile(page), "new page");
  EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"a.html"}));
  rtl::OutputFile discarded(page);
  discarded.Discard();
  EXPECT_TRUE(NamesIn(dir.path()).empty());
}

// Both refusals come from the constructor, so no temporary file may be left beside the two pages.
TEST(OutputFile, APageThatIsHeldOrReadOnlyStaysAsItIs) {
  TempDir dir;
  const std::string held = dir.Write("held.html", "held");
  const std::string readOnly = dir.Write("ro.html", "read-only");
  testsupport::SetReadOnly(readOnly, true);
  {
    testsupport::HeldFile other(held);
    ASSERT_TRUE(other.ok());
    EXPECT_THROW(rtl::OutputFile{held}, rtl::EFCreateError);
  }
  EXPECT_THROW(rtl::OutputFile{readOnly}, rtl::EFCreateError);
  EXPECT_EQ(ReadFile(held), "held");
  EXPECT_EQ(ReadFile(readOnly), "read-only");
  EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"held.html", "ro.html"}));
  // Windows by default refuses to delete a read-only file, so the attribute is cleared before dir
  // is destroyed.
  testsupport::SetReadOnly(readOnly, false);
}

TEST(RewriteFile, ReplacesTheContentAndKeepsTheAttributes) {
  TempDir dir;
  const std::string file = dir.Write("a.xml", "old");
  ::SetFileAttributesW(std::filesystem::path(testsupport::FsPath(file)).c_str(),
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  rtl::RewriteFile(file, "new content");
  EXPECT_EQ(ReadFile(file), "new content");
  const DWORD attributes =
      ::GetFileAttributesW(std::filesystem::path(testsupport::FsPath(file)).c_str());
  // Only the hidden attribute is checked. Windows sets the archive attribute by itself when a file
  // is created or written, so finding it would prove nothing.
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"a.xml"}));
}

TEST(RewriteFile, RefusesAReadOnlyOrHeldFileAndLeavesItWhole) {
  TempDir dir;
  const std::string readOnly = dir.Write("ro.xml", "read-only");
  testsupport::SetReadOnly(readOnly, true);
  EXPECT_THROW(rtl::RewriteFile(readOnly, "new"), rtl::EFCreateError);
  EXPECT_EQ(ReadFile(readOnly), "read-only");
  testsupport::SetReadOnly(readOnly, false);

  const std::string held = dir.Write("held.xml", "held");
  {
    // The inner block ends the hold before the content is read back below.
    testsupport::HeldFile other(held);
    ASSERT_TRUE(other.ok());
    EXPECT_THROW(rtl::RewriteFile(held, "new"), rtl::EFCreateError);
  }
  EXPECT_EQ(ReadFile(held), "held");
  EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"held.xml", "ro.xml"}));
}

// Replacing the file by name would leave the old content under the second name and split the pair.
// The new content must therefore show under both names, and both must still have one file
// identity.
TEST(RewriteFile, AHardLinkedFileKeepsAllItsNames) {
  TempDir dir;
  const std::string file = dir.Write("a.xml", "old");
  const std::string other = dir / "other-name.txt";
  if (!::CreateHardLinkW(std::filesystem::path(testsupport::FsPath(other)).c_str(),
                         std::filesystem::path(testsupport::FsPath(file)).c_str(), nullptr)) {
    GTEST_SKIP() << "this file system has no hard links";
  }
  rtl::RewriteFile(file, "new");
  EXPECT_EQ(ReadFile(file), "new");
  EXPECT_EQ(ReadFile(other), "new");
  EXPECT_EQ(rtl::GetFileId(file), rtl::GetFileId(other));
  EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"a.xml", "other-name.txt"}));
}

// Of the three leftovers only the first may go. The second has a temporary name too, but a writer
// holds it. The third is held by nobody and still stays, because a backup may be the only copy of
// the old content.
TEST(RemoveStaleScratchFiles, RemovesOnlyTemporaryFilesThatNoWriterHolds) {
  TempDir dir;
  dir.Write(".a.html.~vtAbc123.tmp", "left by a killed run");
  const std::string held = dir.Write(".b.html.~vtXyz789.tmp", "being written");
  dir.Write(".c.xml.~vtQwe456.bak", "old content");
  testsupport::HeldFile writer(held);
  ASSERT_TRUE(writer.ok());
  rtl::RemoveStaleScratchFiles(dir.path());
  EXPECT_EQ(NamesIn(dir.path()),
            (std::set<std::string>{".b.html.~vtXyz789.tmp", ".c.xml.~vtQwe456.bak"}));
}

}  // namespace
