// Runs on Windows that must not destroy or half-write any file: a source held
// by another program, a read-only source under /l, outputs that would replace
// what the run reads.
#include <gtest/gtest.h>
#include <windows.h>

#include "rtl/FileSystem.h"
#include "support/PlatformFacts.h"
#include "program/DataSafetyFixtures.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"
#include "support/WindowsFiles_win32.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::Transcript;

using datasafety::Stylesheet;
using datasafety::Summary;
using datasafety::Unit;

// The program runs in a temporary folder against a source that is held open, a read-only source
// and output names that clash with files it reads. Every run goes through this helper, which makes
// the temporary folder the working directory so that relative patterns resolve inside it. The
// tests then compare the printed text and check that sources and stylesheets kept their content.
// System error texts are fetched at run time, because Windows words them in its own display
// language.
testsupport::RunResult RunIn(const TempDir& dir, const std::vector<std::string>& args) {
  testsupport::RunOptions options;
  options.workDir = dir.path();
  return testsupport::RunVeltrane(args, options);
}

TEST(DataSafety, ASourceHeldByAnotherProgramFailsAloneAndStaysWhole) {
  TempDir dir;
  dir.Write("s.xsl", Stylesheet());
  // Write hands back the path, which the expected error message below has to quote.
  const std::string held = dir.Write("src/a.xml", Unit("a"));
  dir.Write("src/b.xml", Unit("b"));
  // The file stays held for both runs, until this object goes out of scope at the end of the test.
  testsupport::HeldFile other(held);
  ASSERT_TRUE(other.ok());
  // Names only b.xml, which shows that a held neighbour does not disturb a run that has no need of
  // it.
  auto r = RunIn(dir, {"src\\b.xml", "/t", dir / "s.xsl"});
  EXPECT_EQ(r.out, Transcript("Source:\nsrc\nb.xml -> b.html\n" + Summary(1, 1, 0)));
  // The pattern now takes in the held file as well, so of two files one succeeds and one fails.
  r = RunIn(dir, {"src\\*.xml", "/t", dir / "s.xsl", "/l"});
  // Only the held file fails; the walk goes on with the next one.
  EXPECT_NE(r.out.find(testsupport::Console(
                "src\\a.xml\n  EFOpenError: Cannot open file \"" + held + "\". " +
                rtl::SystemErrorMessage(ERROR_SHARING_VIOLATION) + "\n")),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(testsupport::Console("b.xml -> b.html\n")), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(testsupport::Console(Summary(2, 1, 1))), std::string::npos) << r.out;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(testsupport::PathExists(dir / "src/a.html"));
  EXPECT_EQ(ReadFile(dir / "src/b.html"), "page:b");
}

TEST(DataSafety, AReadOnlySourceIsNotRewrittenUnderAddLink) {
  TempDir dir;
  dir.Write("s.xsl", Stylesheet());
  const std::string file = dir.Write("src/a.xml", Unit("a"));
  // Adding the link under /l has to write to the source, and the read-only mark makes Windows
  // refuse that with access denied.
  testsupport::SetReadOnly(file, true);
  auto r = RunIn(dir, {"src\\*.xml", "/t", dir / "s.xsl", "/l"});
  // Removed straight after the run, since Windows will not delete a file while it is marked
  // read-only.
  testsupport::SetReadOnly(file, false);
  EXPECT_EQ(r.out, testsupport::Console(
                       "src\\a.xml\n  EFCreateError: Cannot create file \"" + file + "\". " +
                       rtl::SystemErrorMessage(ERROR_ACCESS_DENIED) + "\n" + Summary(1, 0, 1)));
  EXPECT_EQ(ReadFile(file), Unit("a"));
  // The failed write-back fails the whole file, so no page may be left beside an unchanged source.
  EXPECT_FALSE(testsupport::PathExists(dir / "src/a.html"));
}

TEST(DataSafety, NoOutputReplacesAFileThatTheRunReads) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // "$D" stands for the temporary folder
    std::string out;
  };
  const Case cases[] = {
      {"an output over another source of the run",
       {"src\\*.xml", "/t", "$D\\s.xsl", "/o", "src\\b", "/e", "xml"},
       "src/a/Unit1.xml\n"
       "  Exception: Результирующий файл совпадает с исходным src/b/Unit1.xml\n"
       "src/b/Unit1.xml\n"
       "  Exception: Результирующий файл совпадает с исходным src/b/Unit1.xml\n" +
           Summary(2, 0, 2)},
      {"an output over the stylesheet",
       {"./a.xml", "/e", "xsl"},
       "./a.xml\n"
       "  Exception: Результирующий файл совпадает со схемой преобразования ./a.xsl\n" +
           Summary(1, 0, 1)},
      {"two sources with one output name",
       {"src/*.xml", "/t", "$D/s.xsl", "/o", "out"},
       "Source:\nsrc/a\nDestination:\nout\nUnit1.xml -> Unit1.html\nsrc/b/Unit1.xml\n"
       "  Exception: Результирующий файл out/Unit1.html уже создан из src/a/Unit1.xml\n" +
           Summary(2, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // One layout serves all three cases: a.xml with its own a.xsl, two sources named Unit1.xml in
    // separate folders, and an empty out folder. The arguments decide which clash occurs.
    dir.Write("s.xsl", Stylesheet());
    dir.Write("a.xsl", Stylesheet());
    dir.Write("a.xml", Unit("a", "a.xsl"));
    dir.Write("src/a/Unit1.xml", Unit("first"));
    dir.Write("src/b/Unit1.xml", Unit("second"));
    dir.MakeDir("out");
    std::vector<std::string> args;
    for (std::string a : c.args) {
      // Only a placeholder at the very start is replaced, so "$D\s.xsl" becomes the folder's path
      // followed by "\s.xsl". The loop variable is a copy, so the table stays unchanged.
      if (a.rfind("$D", 0) == 0) a = dir.path() + a.substr(2);
      args.push_back(a);
    }
    auto r = RunIn(dir, args);
    EXPECT_EQ(r.out, Transcript(c.out));
    // Both files are checked after each case, including the cases that do not aim at them.
    EXPECT_EQ(ReadFile(dir / "src/b/Unit1.xml"), Unit("second"));
    EXPECT_EQ(ReadFile(dir / "a.xsl"), Stylesheet());
  }
}

}  // namespace
