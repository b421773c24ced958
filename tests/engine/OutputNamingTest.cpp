#include <gtest/gtest.h>

#include "engine/OutputNaming.h"
#include "rtl/FileSystem.h"
#include "support/TempDir.h"

namespace {

TEST(OutputNaming, OutputFileName) {
  struct Case {
    std::string source, ext, outDir, expected;
  };
  const Case cases[] = {
      {"/doc/Unit1.xml", "html", "", "/doc/Unit1.html"},
      {"/doc/a.b.xml", "html", "", "/doc/a.b.html"},
      {"/doc/README", "html", "", "/doc/README.html"},
      {"/docs.old/notes", "html", "", "/docs.old/notes.html"},
      {"/doc/Unit1.xml", "html", "/out", "/out/Unit1.html"},
      {"/doc/Unit1.xml", "html", "/out/", "/out/Unit1.html"},
      {"/doc/Unit1.xml", "html", "out", "out/Unit1.html"},
      {"/doc/Unit1.xml", "tar.gz", "", "/doc/Unit1.tar.gz"},
      {"Unit1.xml", "htm", "", "Unit1.htm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::MakeOutputFileName(c.source, c.ext, c.outDir), c.expected) << c.source;
  }
}

TEST(OutputNaming, RelativePath) {
  for (const char* p :
       {"doc.xsl", "../xsl/doc.xsl", "xsl/doc.xsl", "\\xsl\\doc.xsl", "C:doc.xsl"}) {
    EXPECT_TRUE(engine::IsRelativePath(p)) << p;
  }
  for (const char* p : {"", "x", "/xsl/doc.xsl", "//server/doc.xsl"}) {
    EXPECT_FALSE(engine::IsRelativePath(p)) << p;
  }
}

TEST(OutputNaming, StylesheetResolvedAgainstTheSourceFolder) {
  testsupport::TempDir dir;
  dir.MakeDir("src/a");
  std::string cwd = rtl::GetCurrentDir();
  struct Case {
    std::string source, schema, expected;
  };
  const Case cases[] = {
      {dir / "src/a/Unit1.xml", "../xsl/doc.xsl", dir / "src/xsl/doc.xsl"},
      {dir / "src/a/Unit1.xml", "style.xsl", dir / "src/a/style.xsl"},
      {dir / "src/a/Unit1.xml", "/abs/doc.xsl", "/abs/doc.xsl"},
      {dir / "src/a/Unit1.xml", "x", "x"},  // one character: used as it stands
      // A folder that does not exist, or none: the current directory.
      {dir / "missing/Unit1.xml", "style.xsl", cwd + "/style.xsl"},
      {"Unit1.xml", "style.xsl", cwd + "/style.xsl"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::ResolveSchemaPath(c.source, c.schema), c.expected) << c.schema;
  }
  EXPECT_EQ(rtl::GetCurrentDir(), cwd);
}

}  // namespace
