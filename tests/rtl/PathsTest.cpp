// Path rules are the platform's: each test holds one table for POSIX and one
// for Windows, and runs the one of the platform it was built for.
#include <gtest/gtest.h>

#include <vector>

#include "rtl/Paths.h"
#include "support/PlatformFacts.h"

namespace {

using testsupport::kPlatform;

// Both tables are compiled on each platform and only the choice depends on the build. The result
// refers to one of the arguments, so pass named tables that outlive the loop: a temporary would be
// gone before the first row is read.
template <class Case>
const std::vector<Case>& ForPlatform(const std::vector<Case>& posix,
                                     const std::vector<Case>& windows) {
  return kPlatform.windows ? windows : posix;
}

TEST(Paths, FolderAndNameParts) {
  struct Case {
    std::string path, folder, name;
  };
  // The separator before the name is dropped unless it belongs to the root: "/doc/a.xml" gives
  // "/doc", but "/a.xml" keeps "/" and "//a.xml" keeps "//". A path that ends in a separator has
  // an empty name.
  const std::vector<Case> posix = {
      {"/a.xml", "/", "a.xml"},
      {"/doc/a.xml", "/doc", "a.xml"},
      {"a.xml", "", "a.xml"},
      {"docs/sub/a.xml", "docs/sub", "a.xml"},
      {"//a.xml", "//", "a.xml"},
      {"docs/", "docs", ""},
      {"C:\\doc\\a.xml", "", "C:\\doc\\a.xml"},  // '\' and ':' are ordinary characters
      {"", "", ""},
  };
  // "C:a.xml" is relative to the current folder of drive C, so its folder is "C:" and must not
  // turn into the root "C:\".
  const std::vector<Case> windows = {
      {"C:\\a.xml", "C:\\", "a.xml"},
      {"C:\\Docs\\a.xml", "C:\\Docs", "a.xml"},
      {"C:a.xml", "C:", "a.xml"},
      {"\\a.xml", "\\", "a.xml"},
      {"\\\\server\\share\\a.xml", "\\\\server\\share", "a.xml"},
      {"docs/sub/a.xml", "docs/sub", "a.xml"},  // '/' separates as well
      {"C:/a.xml", "C:/", "a.xml"},
      {"a.xml", "", "a.xml"},
      {"docs\\", "docs", ""},
      {"", "", ""},
  };
  for (const Case& c : ForPlatform(posix, windows)) {
    EXPECT_EQ(rtl::FolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(rtl::NamePart(c.path), c.name) << c.path;
  }
}

// Only the part from the last dot of the name is replaced, so "a.b.xml" becomes "a.b.html". A dot
// in a folder name does not count, and a name without a dot has the extension appended. A leading
// dot does count: "/doc/.profile" becomes "/doc/.html".
TEST(Paths, ChangeFileExt) {
  struct Case {
    std::string path, ext, expected;
  };
  const std::vector<Case> posix = {
      {"/doc/Unit1.xml", ".html", "/doc/Unit1.html"},
      {"/doc/a.b.xml", ".html", "/doc/a.b.html"},
      {"/doc/README", ".html", "/doc/README.html"},
      {"/docs.old/notes", ".html", "/docs.old/notes.html"},
      {"/doc/Unit1.xml", ".tar.gz", "/doc/Unit1.tar.gz"},
      {"/doc/.profile", ".html", "/doc/.html"},
  };
  const std::vector<Case> windows = {
      {"C:\\doc\\Unit1.xml", ".html", "C:\\doc\\Unit1.html"},
      {"C:\\doc\\a.b.xml", ".html", "C:\\doc\\a.b.html"},
      {"C:\\doc\\README", ".html", "C:\\doc\\README.html"},
      {"C:\\docs.old\\notes", ".html", "C:\\docs.old\\notes.html"},
      {"C:\\doc\\Unit1.xml", ".tar.gz", "C:\\doc\\Unit1.tar.gz"},
      {"C:.old\\notes", ".html", "C:.old\\notes.html"},
      {"D.x:notes", ".html", "D.x:notes.html"},  // a dot before the colon is no extension
  };
  for (const Case& c : ForPlatform(posix, windows)) {
    EXPECT_EQ(rtl::ChangeFileExt(c.path, c.ext), c.expected) << c.path;
  }
}

// The folder follows the root rules of FolderPart, but on Windows it is also rewritten with
// backslashes. A doubled separator is kept whole: "a//b" gives "a//" and "b". An empty mask means
// that the source named a folder only.
TEST(Paths, SplitFolderAndMask) {
  struct Case {
    std::string source, folder, mask;
  };
  const std::vector<Case> posix = {
      {"docs/*.xml", "docs", "*.xml"},
      {"docs/", "docs", ""},
      {"/", "/", ""},
      {"/*.xml", "/", "*.xml"},
      {"*.xml", "", "*.xml"},
      {"a//b", "a//", "b"},
      {"/x/y/Unit1.xml", "/x/y", "Unit1.xml"},
  };
  const std::vector<Case> windows = {
      {"C:\\*.xml", "C:\\", "*.xml"},  // a drive root keeps its backslash
      {"C:*.xml", "C:", "*.xml"},
      {"C:\\Docs\\*.xml", "C:\\Docs", "*.xml"},
      {"C:\\Docs\\", "C:\\Docs", ""},
      {"C:", "C:", ""},
      {"*.xml", "", "*.xml"},
      {"\\*.xml", "\\", "*.xml"},
      {"docs/sub/*.xml", "docs\\sub", "*.xml"},  // '/' read, '\' written
      {"C:/*.xml", "C:\\", "*.xml"},
      {"\\\\srv\\share\\*.xml", "\\\\srv\\share", "*.xml"},
  };
  for (const Case& c : ForPlatform(posix, windows)) {
    rtl::FolderAndMask r = rtl::SplitFolderAndMask(c.source);
    EXPECT_EQ(r.folder, c.folder) << c.source;
    EXPECT_EQ(r.mask, c.mask) << c.source;
  }
}

// Surplus ".." steps stop at the root: from "/src", "../../../../y.xsl" gives "/y.xsl". A trailing
// separator survives, so "out/" still reads as a folder after expansion.
TEST(Paths, ExpandPath) {
  struct Case {
    std::string path, base, expected;
  };
  // Lexical on POSIX; the system's expansion with `base` as the current
  // folder on Windows.
  const std::vector<Case> posix = {
      {"doc.xsl", "/src/a", "/src/a/doc.xsl"},
      {"../xsl/doc.xsl", "/src/a", "/src/xsl/doc.xsl"},
      {"./x/./y.xsl", "/src", "/src/x/y.xsl"},
      {"../../../../y.xsl", "/src", "/y.xsl"},
      {"/abs/./y.xsl", "/src", "/abs/y.xsl"},
      {"out/", "/w", "/w/out/"},
      {"..", "/", "/"},
  };
  // A path with a root but no drive takes the drive or the share of the base: "\doc.xsl" on
  // "\\srv\share\dir" gives "\\srv\share\doc.xsl". "D:y.xsl" continues from the base folder
  // because the base is on drive D as well.
  const std::vector<Case> windows = {
      {"doc.xsl", "C:\\src\\a", "C:\\src\\a\\doc.xsl"},
      {"..\\xsl\\doc.xsl", "C:\\src\\a", "C:\\src\\xsl\\doc.xsl"},
      {"../xsl/doc.xsl", "C:\\src\\a", "C:\\src\\xsl\\doc.xsl"},
      {"..\\..\\..\\y.xsl", "C:\\src", "C:\\y.xsl"},
      {"\\xsl\\doc.xsl", "D:\\src", "D:\\xsl\\doc.xsl"},  // the root of the base's drive
      {"/xsl/doc.xsl", "D:\\src", "D:\\xsl\\doc.xsl"},
      {"C:\\abs\\.\\y.xsl", "D:\\src", "C:\\abs\\y.xsl"},
      {"D:y.xsl", "D:\\src", "D:\\src\\y.xsl"},
      {"doc.xsl", "\\\\srv\\share\\dir", "\\\\srv\\share\\dir\\doc.xsl"},
      {"\\doc.xsl", "\\\\srv\\share\\dir", "\\\\srv\\share\\doc.xsl"},
      {"out\\", "C:\\w", "C:\\w\\out\\"},
  };
  for (const Case& c : ForPlatform(posix, windows)) {
    EXPECT_EQ(rtl::ExpandPath(c.path, c.base), c.expected) << c.path;
  }
}

TEST(Paths, NetworkRoot) {
  struct Case {
    std::string path, root;
  };
  const std::vector<Case> posix = {
      {"//srv/share/a.xsl", ""},
      {"/doc/a.xsl", ""},
      {"\\\\srv\\share\\a.xsl", ""},
  };
  const std::vector<Case> windows = {
      {"\\\\Srv\\Share\\dir\\a.xsl", "\\\\srv\\share"},
      {"//srv/share/a.xsl", "\\\\srv\\share"},
      {"\\\\srv\\share", "\\\\srv\\share"},
      {"\\\\.\\C:\\dir\\a.xsl", "\\\\.\\c:"},
      {"\\\\?\\UNC\\srv\\share\\a.xsl", "\\\\?\\unc"},
      {"C:\\dir\\a.xsl", ""},
      {"\\dir\\a.xsl", ""},
      {"a.xsl", ""},
  };
  for (const Case& c : ForPlatform(posix, windows)) {
    EXPECT_EQ(rtl::NetworkRoot(c.path), c.root) << c.path;
  }
}

}  // namespace
