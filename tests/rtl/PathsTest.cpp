#include <gtest/gtest.h>

#include "rtl/Paths.h"

namespace {

TEST(Paths, FolderAndNameParts) {
  struct Case {
    std::string path, folder, name;
  };
  const Case cases[] = {
      {"/a.xml", "/", "a.xml"},
      {"/doc/a.xml", "/doc", "a.xml"},
      {"a.xml", "", "a.xml"},
      {"docs/sub/a.xml", "docs/sub", "a.xml"},
      {"//a.xml", "//", "a.xml"},
      {"docs/", "docs", ""},
      {"C:\\doc\\a.xml", "", "C:\\doc\\a.xml"},  // '\' and ':' are ordinary characters
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rtl::FolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(rtl::NamePart(c.path), c.name) << c.path;
  }
}

TEST(Paths, ChangeFileExt) {
  struct Case {
    std::string path, ext, expected;
  };
  const Case cases[] = {
      {"/doc/Unit1.xml", ".html", "/doc/Unit1.html"},
      {"/doc/a.b.xml", ".html", "/doc/a.b.html"},
      {"/doc/README", ".html", "/doc/README.html"},
      {"/docs.old/notes", ".html", "/docs.old/notes.html"},
      {"/doc/Unit1.xml", ".tar.gz", "/doc/Unit1.tar.gz"},
      {"/doc/.profile", ".html", "/doc/.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(rtl::ChangeFileExt(c.path, c.ext), c.expected) << c.path;
}

TEST(Paths, SplitFolderAndMask) {
  struct Case {
    std::string source, folder, mask;
  };
  const Case cases[] = {
      {"docs/*.xml", "docs", "*.xml"},
      {"docs/", "docs", ""},
      {"/", "/", ""},
      {"/*.xml", "/", "*.xml"},
      {"*.xml", "", "*.xml"},
      {"a//b", "a//", "b"},
      {"/x/y/Unit1.xml", "/x/y", "Unit1.xml"},
  };
  for (const Case& c : cases) {
    rtl::FolderAndMask r = rtl::SplitFolderAndMask(c.source);
    EXPECT_EQ(r.folder, c.folder) << c.source;
    EXPECT_EQ(r.mask, c.mask) << c.source;
  }
}

TEST(Paths, ExpandPathIsLexical) {
  struct Case {
    std::string path, base, expected;
  };
  const Case cases[] = {
      {"doc.xsl", "/src/a", "/src/a/doc.xsl"},
      {"../xsl/doc.xsl", "/src/a", "/src/xsl/doc.xsl"},
      {"./x/./y.xsl", "/src", "/src/x/y.xsl"},
      {"../../../../y.xsl", "/src", "/y.xsl"},
      {"/abs/./y.xsl", "/src", "/abs/y.xsl"},
      {"out/", "/w", "/w/out/"},
      {"..", "/", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(rtl::ExpandPath(c.path, c.base), c.expected) << c.path;
}

}  // namespace
