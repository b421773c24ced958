// Output names and stylesheet paths follow the platform's path rules: one
// table for POSIX and one for Windows, the platform's own one runs.
#include <gtest/gtest.h>

#include <vector>

#include "engine/OutputNaming.h"
#include "rtl/FileSystem.h"
#include "support/PlatformFacts.h"
#include "support/TempDir.h"

namespace {

using testsupport::kPlatform;

TEST(OutputNaming, OutputFileName) {
  struct Case {
    std::string source, ext, outDir, expected;
  };
  // Only the last extension is replaced, so a.b.xml becomes a.b.html, and a name without one gets
  // it appended. The dot in /docs.old belongs to the folder and is left alone. An output folder
  // takes the place of the source folder, and a separator is added only if it does not already end
  // in one.
  const std::vector<Case> posix = {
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
  // The same rules with drives. An output folder ending in a forward slash gets no second
  // separator, while one without any is joined with a backslash. In "C:Unit1.xml" the drive counts
  // as part of the folder, so only Unit1 is carried over to D:\out.
  const std::vector<Case> windows = {
      {"C:\\doc\\Unit1.xml", "html", "", "C:\\doc\\Unit1.html"},
      {"C:\\doc\\a.b.xml", "html", "", "C:\\doc\\a.b.html"},
      {"C:\\doc\\README", "html", "", "C:\\doc\\README.html"},
      {"C:\\docs.old\\notes", "html", "", "C:\\docs.old\\notes.html"},
      {"C:\\doc\\Unit1.xml", "html", "D:\\out", "D:\\out\\Unit1.html"},
      {"C:\\doc\\Unit1.xml", "html", "D:\\out\\", "D:\\out\\Unit1.html"},
      {"C:\\doc\\Unit1.xml", "html", "D:/out/", "D:/out/Unit1.html"},
      {"C:\\doc\\Unit1.xml", "html", "out", "out\\Unit1.html"},
      {"C:\\doc\\Unit1.xml", "tar.gz", "", "C:\\doc\\Unit1.tar.gz"},
      {"C:Unit1.xml", "html", "D:\\out", "D:\\out\\Unit1.html"},
  };
  // Both tables are compiled on every platform, but only the one that matches its path rules is
  // run.
  for (const Case& c : kPlatform.windows ? windows : posix) {
    EXPECT_EQ(engine::MakeOutputFileName(c.source, c.ext, c.outDir), c.expected) << c.source;
  }
}

TEST(OutputNaming, RelativePath) {
  // The platform's separator at the start, or a drive letter, makes a path
  // absolute; the other separator of Windows does not.
  const std::vector<const char*> relative =
      kPlatform.windows
          ? std::vector<const char*>{"doc.xsl", "..\\xsl\\doc.xsl", "xsl\\doc.xsl", "/xsl/doc.xsl"}
          : std::vector<const char*>{"doc.xsl", "../xsl/doc.xsl", "xsl/doc.xsl", "\\xsl\\doc.xsl",
                                     "C:doc.xsl"};
  // The empty path and the one-character path stand here because the function answers false for
  // anything that short, not because they start at a root. "C:doc.xsl" is in this list on Windows
  // only; POSIX sees an ordinary file name in it.
  const std::vector<const char*> absolute =
      kPlatform.windows ? std::vector<const char*>{"",
                                                   "x",
                                                   "\\xsl\\doc.xsl",
                                                   "\\\\server\\share\\doc.xsl",
                                                   "C:\\xsl\\doc.xsl",
                                                   "C:doc.xsl"}
                        : std::vector<const char*>{"", "x", "/xsl/doc.xsl", "//server/doc.xsl"};
  for (const char* p : relative) EXPECT_TRUE(engine::IsRelativePath(p)) << p;
  for (const char* p : absolute) EXPECT_FALSE(engine::IsRelativePath(p)) << p;
}

TEST(OutputNaming, StylesheetResolvedAgainstTheSourceFolder) {
  testsupport::TempDir dir;
  // Only the source folder is created. The folder src/xsl does not exist, so the first case also
  // shows that a path is resolved without its target being there.
  dir.MakeDir("src/a");
  // Taken before the first call, both to build the expected paths of the last two cases and to
  // compare with at the end.
  std::string cwd = rtl::GetCurrentDir();
  const std::string absolute = kPlatform.windows ? "C:\\abs\\doc.xsl" : "/abs/doc.xsl";
  struct Case {
    std::string source, schema, expected;
  };
  // From src/a, "../xsl/doc.xsl" climbs one level and becomes src/xsl/doc.xsl with the dots folded
  // away. An absolute path comes back unchanged, and so does "x", which IsRelativePath does not
  // report as relative.
  const Case cases[] = {
      {dir / "src/a/Unit1.xml", "../xsl/doc.xsl", dir / "src/xsl/doc.xsl"},
      {dir / "src/a/Unit1.xml", "style.xsl", dir / "src/a/style.xsl"},
      {dir / "src/a/Unit1.xml", absolute, absolute},
      {dir / "src/a/Unit1.xml", "x", "x"},  // one character: used as it stands
      // A folder that does not exist, or none: the current directory.
      {dir / "missing/Unit1.xml", "style.xsl", cwd + kPlatform.separator + "style.xsl"},
      {"Unit1.xml", "style.xsl", cwd + kPlatform.separator + "style.xsl"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::ResolveSchemaPath(c.source, c.schema), c.expected) << c.schema;
  }
  // The current directory belongs to the whole process, so resolving against another folder must
  // leave it as it was, also after the case whose folder is missing.
  EXPECT_EQ(rtl::GetCurrentDir(), cwd);
}

}  // namespace
