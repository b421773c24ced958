// Runs that must not destroy, hijack or strip any file: planted links,
// outputs that would replace what the run reads, names written twice, the
// link write-back on special sources, stylesheets that are not files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "program/DataSafetyFixtures.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

using testsupport::PathExists;
using testsupport::ReadFile;
using testsupport::TempDir;

using datasafety::Stylesheet;
using datasafety::Summary;
using datasafety::Unit;

// Each test fills a temporary folder with links, clashing names or odd stylesheets, runs the
// program there and compares its printed text, exit code and remaining files with what is
// expected. The table test sends its cases through one loop, while the last test follows /l on
// three sources in a single run. File details come from lstat, so a symbolic link is reported as
// itself and not as its target. That is how the tests tell a link that was kept from one that a
// regular file replaced.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// One row of the table. The loop calls make on an empty folder, expands the placeholder in both
// args and out, runs the program, and calls check last. A null check means that the output and
// exit code are the whole test.
struct SafetyCase {
  const char* what;
  std::function<void(const TempDir&)> make;
  std::vector<std::string> args;
  std::string out;  // "$D" stands for the temporary folder
  std::function<void(const TempDir&)> check;
};

// Searches from the start again after each replacement until no placeholder is left, so the
// folder's path must not contain "$D" itself. With a folder /tmp/x, "$D/s.xsl" becomes
// "/tmp/x/s.xsl".
std::string Expand(std::string text, const TempDir& dir) {
  for (std::size_t at; (at = text.find("$D")) != std::string::npos;) text.replace(at, 2, dir.path());
  return text;
}

TEST(DataSafety, NoRunDestroysAFileThatIsNotItsOwnPage) {
  const SafetyCase cases[] = {
      {"a planted link at the output name",
       [](const TempDir& d) {
         d.Write("src/s.xsl", Stylesheet());
         d.Write("src/a.xml", Unit("a", "s.xsl"));
         d.Write("victim.txt", "precious");
         std::filesystem::create_symlink(d / "victim.txt", d / "src/a.html");
       },
       {"src/*.xml"},
       "Source:\nsrc\na.xml -> a.html\n" + Summary(1, 1, 0),
       [](const TempDir& d) {
         EXPECT_EQ(ReadFile(d / "victim.txt"), "precious");
         // A regular file here means the link itself was replaced. Writing through it would have
         // left a link and changed victim.txt.
         EXPECT_TRUE(S_ISREG(StatOf(d / "src/a.html").st_mode));
         EXPECT_EQ(ReadFile(d / "src/a.html"), "page:a");
       }},
      {"a planted link at the name of a page that fails",
       [](const TempDir& d) {
         // No missing.xsl is ever written, so the transformation cannot start, yet the link at the
         // output name must still be gone afterwards.
         d.Write("src/a.xml", Unit("a", "missing.xsl"));
         d.Write("victim.txt", "precious");
         std::filesystem::create_symlink(d / "victim.txt", d / "src/a.html");
       },
       {"src/*.xml"},
       "src/a.xml\n  Exception: Нет схемы преобразования $D/src/missing.xsl\n" +
           Summary(1, 0, 1),
       [](const TempDir& d) {
         EXPECT_EQ(ReadFile(d / "victim.txt"), "precious");
         EXPECT_FALSE(PathExists(d / "src/a.html"));
       }},
      {"a hard link at the output name",
       [](const TempDir& d) {
         d.Write("src/s.xsl", Stylesheet());
         d.Write("src/a.xml", Unit("a", "s.xsl"));
         d.Write("victim.txt", "precious");
         // Both names now share one inode, so writing into src/a.html in place would change
         // victim.txt too. The victim keeps its text only if the page arrives as a new file.
         std::filesystem::create_hard_link(d / "victim.txt", d / "src/a.html");
       },
       {"src/*.xml"},
       "Source:\nsrc\na.xml -> a.html\n" + Summary(1, 1, 0),
       [](const TempDir& d) { EXPECT_EQ(ReadFile(d / "victim.txt"), "precious"); }},
      {"an output over another source of the run",
       [](const TempDir& d) {
         // With /o src/b and /e xml, src/a/Unit1.xml would be written to src/b/Unit1.xml, which is
         // a source of the same run, and src/b/Unit1.xml would be written over itself. Both fail,
         // giving 2 files, 0 done and 2 errors.
         d.Write("s.xsl", Stylesheet());
         d.Write("src/a/Unit1.xml", Unit("first"));
         d.Write("src/b/Unit1.xml", Unit("second"));
       },
       {"src/*.xml", "/t", "$D/s.xsl", "/o", "src/b", "/e", "xml"},
       "src/a/Unit1.xml\n"
       "  Exception: Результирующий файл совпадает с исходным src/b/Unit1.xml\n"
       "src/b/Unit1.xml\n"
       "  Exception: Результирующий файл совпадает с исходным src/b/Unit1.xml\n" +
           Summary(2, 0, 2),
       [](const TempDir& d) { EXPECT_EQ(ReadFile(d / "src/b/Unit1.xml"), Unit("second")); }},
      {"an output over the stylesheet",
       [](const TempDir& d) {
         // The extension xsl turns a.xml into the output name a.xsl, the very stylesheet that
         // a.xml links to.
         d.Write("a.xsl", Stylesheet());
         d.Write("a.xml", Unit("a", "a.xsl"));
       },
       {"./a.xml", "/e", "xsl"},
       "./a.xml\n"
       "  Exception: Результирующий файл совпадает со схемой преобразования ./a.xsl\n" +
           Summary(1, 0, 1),
       [](const TempDir& d) { EXPECT_EQ(ReadFile(d / "a.xsl"), Stylesheet()); }},
      {"two sources with one output name",
       [](const TempDir& d) {
         // Both sources map to out/Unit1.html. The first one processed keeps the name, and the
         // second fails with a message that names the first, so the totals are 2, 1 and 1.
         d.Write("s.xsl", Stylesheet());
         d.Write("src/a/Unit1.xml", Unit("first"));
         d.Write("src/b/Unit1.xml", Unit("second"));
         d.MakeDir("out");
       },
       {"src/*.xml", "/t", "$D/s.xsl", "/o", "out"},
       "Source:\nsrc/a\nDestination:\nout\nUnit1.xml -> Unit1.html\nsrc/b/Unit1.xml\n"
       "  Exception: Результирующий файл out/Unit1.html уже создан из src/a/Unit1.xml\n" +
           Summary(2, 1, 1),
       [](const TempDir& d) { EXPECT_EQ(ReadFile(d / "out/Unit1.html"), "page:first"); }},
      {"a stylesheet that is a FIFO",
       [](const TempDir& d) {
         d.Write("a.xml", Unit("a", "fifo.xsl"));
         // A fatal assertion needs a function returning void and leaves only this lambda, so the
         // loop would still go on to run the program.
         ASSERT_EQ(::mkfifo((d / "fifo.xsl").c_str(), 0600), 0);
       },
       {"./a.xml"},
       "./a.xml\n  Exception: Нет схемы преобразования $D/fifo.xsl\n" +
           Summary(1, 0, 1),
       nullptr},
      {"a stylesheet that is standard input",
       [](const TempDir& d) { d.Write("a.xml", Unit("a", "/dev/stdin")); },
       {"./a.xml"},
       "./a.xml\n  Exception: Нет схемы преобразования /dev/stdin\n" +
           Summary(1, 0, 1),
       nullptr},
      {"a name that ends in a blank",
       [](const TempDir& d) {
         d.Write("s.xsl", Stylesheet());
         // The two names differ only by the final blank. Each unit has its own name, so the page
         // text shows which file was really read.
         d.Write("c.xml ", Unit("blank", "s.xsl"));
         d.Write("c.xml", Unit("plain", "s.xsl"));
       },
       {"./c.xml "},
       "Source:\n.\nc.xml  -> c.html\n" + Summary(1, 1, 0),
       [](const TempDir& d) { EXPECT_EQ(ReadFile(d / "c.html"), "page:blank"); }},
      {"a linked source whose target the write-back replaces, met again under its own name",
       [](const TempDir& d) {
         d.Write("s.xsl", Stylesheet());
         d.Write("src/sub/z.xml", Unit("z"));
         // The relative target is resolved from src, so the link leads to src/sub/z.xml. The
         // pattern also reaches that file under its own name, but the run must count the two names
         // as one source.
         std::filesystem::create_symlink("sub/z.xml", d / "src/a.xml");
       },
       {"src/*.xml", "/t", "$D/s.xsl", "/l"},
       "Source:\nsrc\na.xml -> a.html\n" + Summary(1, 1, 0),
       [](const TempDir& d) {
         // A page here would mean that the same document had been processed a second time.
         EXPECT_FALSE(PathExists(d / "src/sub/z.html"));
         EXPECT_TRUE(S_ISLNK(StatOf(d / "src/a.xml").st_mode));
       }},
  };
  for (const SafetyCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make(dir);
    // A FIFO with a writer holding it open, and standard input kept open,
    // would block any read of them.
    int fifoWriter = -1;
    // Opening for both reading and writing returns at once on Linux, whereas opening for writing
    // alone would wait here for a reader. In cases without a FIFO the descriptor stays -1 and is
    // not closed.
    if (PathExists(dir / "fifo.xsl")) fifoWriter = ::open((dir / "fifo.xsl").c_str(), O_RDWR);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(Expand(a, dir));
    testsupport::RunOptions options;
    options.workDir = dir.path();
    options.input = "<xsl:stylesheet";  // never read
    auto r = testsupport::RunVeltrane(args, options);
    if (fifoWriter >= 0) ::close(fifoWriter);
    EXPECT_EQ(r.out, Expand(c.out, dir));
    // Failed files do not change the exit code here, because no case passes /s.
    EXPECT_EQ(r.exitCode, 0);
    if (c.check) c.check(dir);
  }
}

TEST(DataSafety, LinkWriteBackKeepsTheSourcesIdentity) {
  TempDir dir;
  dir.Write("s.xsl", Stylesheet());
  // This source already carries the exact link that the run would add, so the write-back has
  // nothing to do for it.
  const std::string linked = Unit("done", "s.xsl");
  dir.Write("src/done.xml", linked);
  dir.Write("real/target.xml", Unit("target"));
  std::filesystem::create_symlink(dir / "real/target.xml", dir / "src/link.xml");
  dir.Write("src/hard.xml", Unit("hard"));
  std::filesystem::create_hard_link(dir / "src/hard.xml", dir / "other-name.txt");
  ::chmod((dir / "src/hard.xml").c_str(), 0640);
  // The first entry leaves the access time alone and the second sets a modification time far in
  // the past, so any later write would show as a newer time.
  struct timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, (dir / "src/done.xml").c_str(), old, 0);
  // Taken after the time is set, otherwise the comparison below would fail without any rewrite.
  const struct stat before = StatOf(dir / "src/done.xml");

  testsupport::RunOptions options;
  options.workDir = dir.path();
  // With /e "." the printed output names are empty and no pages are expected, so the sources are
  // the only files that should change.
  auto r = testsupport::RunVeltrane({"src/*.xml", "/t", "s.xsl", "/l", "/e", "."}, options);
  EXPECT_EQ(r.out, "Source:\nsrc\ndone.xml -> \nhard.xml -> \nlink.xml -> \n" + Summary(3, 3, 0));

  // Already linked exactly so: not touched at all.
  const struct stat after = StatOf(dir / "src/done.xml");
  // The inode would change if the file were replaced, and the time would change if it were
  // rewritten in place, so both are compared.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(ReadFile(dir / "src/done.xml"), linked);
  // A link stays a link, and its target gets the link.
  EXPECT_TRUE(S_ISLNK(StatOf(dir / "src/link.xml").st_mode));
  EXPECT_EQ(ReadFile(dir / "real/target.xml"), Unit("target", "s.xsl"));
  // Every name of a hard-linked source sees the new content; the mode stays.
  EXPECT_EQ(ReadFile(dir / "other-name.txt"), Unit("hard", "s.xsl"));
  // The mask drops the file type bits and keeps the permissions with the setuid, setgid and sticky
  // bits.
  EXPECT_EQ(StatOf(dir / "src/hard.xml").st_mode & 07777, 0640u);
  // Nothing else appeared.
  std::size_t entries = 0;
  // Counts folders as well as files, and link.xml as one entry. A page or a leftover temporary
  // file would raise the total.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 8u);  // s.xsl, src/ and its 3, real/ and its 1, other-name.txt
}

}  // namespace
