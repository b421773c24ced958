// Whole runs through veltrane.exe with what only Windows has: drive roots,
// '/' accepted beside '\', names outside the console's code page, paths
// beyond 260 characters.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>

#include "rtl/WideText_win32.h"
#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"
#include "support/WindowsFiles_win32.h"

namespace {

using testsupport::Console;
using testsupport::ReadFile;
using testsupport::TempDir;

// Yields "page:" and the root element's name attribute as plain text, so the page made from
// Unit("a") is exactly "page:a" and can be compared whole.
std::string Stylesheet() {
  return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:output method=\"text\"/>"
         "<xsl:template match=\"/\">page:<xsl:value-of select=\"namespace/@name\"/>"
         "</xsl:template></xsl:stylesheet>";
}

std::string Unit(const std::string& name) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<namespace name=\"" + name + "\"/>\n";
}

std::string Summary(int files, int ok, int errors) {
  return "Файлов: - " + std::to_string(files) + "; обработано правильно - " + std::to_string(ok) +
         "; ошибок - " + std::to_string(errors) + "\n";
}

// The wide call on rtl::SystemPath takes paths beyond 260 characters. CREATE_ALWAYS replaces an
// existing file. A failed ASSERT leaves this helper but not the calling test, which then goes on
// without the file.
void WriteLong(const std::string& path, const std::string& content) {
  const HANDLE h = ::CreateFileW(rtl::SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  ::WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  ::CloseHandle(h);
}

// Reads at most 4096 bytes in a single call, so a longer file comes back cut. A file that cannot
// be opened gives "<missing>", which fails the caller's comparison with a readable text instead of
// ending the test.
std::string ReadLong(const std::string& path) {
  const HANDLE h = ::CreateFileW(rtl::SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string text(4096, '\0');
  DWORD read = 0;
  ::ReadFile(h, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  ::CloseHandle(h);
  text.resize(read);
  return text;
}

TEST(WindowsConversion, DriveRootAsStartFolder) {
  std::mt19937 random{std::random_device{}()};
  // The drive root is shared with other programs and runs, and WriteLong overwrites what it finds,
  // so the name gets a random number.
  const std::string name = "veltrane-root-" + std::to_string(random());
  const std::string source = "C:\\" + name + ".xml";
  WriteLong(source, Unit("root"));
  TempDir dir;
  dir.Write("s.xsl", Stylesheet());
  auto r =
      testsupport::RunVeltrane({"C:\\" + name + ".xml", "/t", dir / "s.xsl", "/o", dir.path()});
  // The page is read and the source deleted before the checks. /o sends the page to the temporary
  // folder, so the source is the one file to remove from the root.
  const std::string page = ReadFile(dir / (name + ".html"));
  ::DeleteFileW(rtl::SystemPath(source).c_str());
  // The root keeps its backslash: "C:\", not "C:".
  EXPECT_EQ(r.out, Console("Source:\nC:\\\nDestination:\n" + dir.path() + "\n" + name + ".xml -> " +
                           name + ".html\n" + Summary(1, 1, 0)));
  EXPECT_EQ(page, "page:root");
}

TEST(WindowsConversion, ForwardSlashesAreReadAndBackslashesWritten) {
  TempDir dir;
  dir.Write("s.xsl", Stylesheet());
  dir.Write("src/sub/a.xml", Unit("a"));
  std::string slashed = dir.path();
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  // Without /o the page lands beside its source. The pattern names src, the match lies in its
  // subfolder sub, and the expected output lists just the folder that holds the match.
  auto r = testsupport::RunVeltrane({slashed + "/src/*.xml", "/t", slashed + "/s.xsl"});
  EXPECT_EQ(r.out,
            Console("Source:\n" + dir.path() + "\\src\\sub\na.xml -> a.html\n" + Summary(1, 1, 0)));
  EXPECT_EQ(ReadFile(dir / "src/sub/a.html"), "page:a");
}

TEST(WindowsConversion, NamesOutsideTheCodePagesConvertAndShowAsQuestionMarks) {
  TempDir dir;
  dir.Write("s.xsl", Stylesheet());
  dir.Write("src/Ωμέγα日本.xml", Unit("greek"));
  testsupport::RunOptions options;
  options.workDir = dir.path();
  auto r = testsupport::RunVeltrane({"src\\*.xml", "/t", dir / "s.xsl"}, options);
  // The console's code page (866) lacks these letters: each shows as '?'.
  EXPECT_EQ(r.out, Console("Source:\nsrc\nΩμέγα日本.xml -> Ωμέγα日本.html\n" + Summary(1, 1, 0)));
  // The expected text above goes through Console too, so this literal pins the replacement itself:
  // five Greek and two Japanese characters make seven question marks, one per character and not
  // per byte.
  EXPECT_NE(r.out.find("???????.xml -> ???????.html"), std::string::npos) << r.out;
  EXPECT_EQ(ReadFile(dir / "src/Ωμέγα日本.html"), "page:greek");
}

TEST(WindowsConversion, PathsBeyondTheClassicLimit) {
  TempDir dir;
  dir.Write("s.xsl", Stylesheet());
  // Each round adds a backslash and 50 letters, until the path has at least 300 characters: from
  // 60, five rounds give 315. The length comes from nesting because a single name may not exceed
  // 255 characters.
  std::string deep = dir / "src";
  while (deep.size() < 300) deep += "\\" + std::string(50, 'd');
  testsupport::CreateFoldersLong(deep);
  WriteLong(deep + "\\deep.xml", Unit("deep"));
  testsupport::RunOptions options;
  options.workDir = dir.path();
  auto r = testsupport::RunVeltrane({"src\\*.xml", "/t", dir / "s.xsl", "/l"}, options);
  const std::string page = ReadLong(deep + "\\deep.html");
  const std::string source = ReadLong(deep + "\\deep.xml");
  // Both files are already in strings, so the deep tree can go before the checks and does not
  // outlive a failed one.
  testsupport::RemoveTreeLong(dir / "src");
  EXPECT_EQ(r.out, Console("Source:\n" + deep.substr(dir.path().size() + 1) +
                           "\ndeep.xml -> deep.html\n" + Summary(1, 1, 0)));
  EXPECT_EQ(page, "page:deep");
  // /l writes the link into the source file itself, with the stylesheet path as the command line
  // gave it.
  EXPECT_NE(source.find("<?xml-stylesheet type=\"text/xsl\" href=\"" + (dir / "s.xsl") + "\"?>"),
            std::string::npos)
      << source;
}

}  // namespace
