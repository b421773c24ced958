// Whole conversion runs through the binary: console transcript, exit code and
// the files left behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

using testsupport::PathExists;
using testsupport::ReadFile;
using testsupport::RunOptions;
using testsupport::TempDir;
using testsupport::Transcript;

const char kNotXml[] = "Файл не является файлом xml, или отсутствует корневой элемент";

// A stylesheet that writes "<label>:<unit name>".
std::string Stylesheet(const std::string& label) {
  // Text output has no XML declaration or markup, so tests can compare whole pages such as page:b.
  // The label goes in as it is and must be valid inside a template.
  return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:output method=\"text\"/>"
         "<xsl:template match=\"/\">" +
         label + ":<xsl:value-of select=\"namespace/@name\"/></xsl:template></xsl:stylesheet>";
}

// With a link, the instruction stands on its own line between the XML declaration and the root
// element. The comment, the indentation and the space before the closing slash let a byte
// comparison notice a source that was parsed and written out anew.
std::string Unit(const std::string& name, const std::string& link = "") {
  std::string pi =
      link.empty() ? "" : "<?xml-stylesheet type=\"text/xsl\" href=\"" + link + "\"?>\n";
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + pi + "<namespace name=\"" + name +
         "\">\n  <!-- kept -->\n  <procedure name=\"Run\" visibility=\"public\" />\n</namespace>\n";
}

// In the tests here ok and errors add up to files.
std::string Summary(int files, int ok, int errors) {
  return "Файлов: - " + std::to_string(files) + "; обработано правильно - " + std::to_string(ok) +
         "; ошибок - " + std::to_string(errors) + "\n";
}

testsupport::RunResult RunIn(const TempDir& dir, const std::vector<std::string>& args) {
  RunOptions options;
  options.workDir = dir.path();
  return testsupport::RunVeltrane(args, options);
}

TEST(Conversion, ThreeFilesInOneFolder) {
  TempDir dir;
  dir.Write("src/s.xsl", Stylesheet("page"));
  for (const char* name : {"a", "b", "c"})
    dir.Write(std::string("src/") + name + ".xml", Unit(name, "s.xsl"));
  auto r = RunIn(dir, {"src/*.xml"});
  // The header is printed once for the folder, not once for a file.
  EXPECT_EQ(r.out, Transcript("Source:\nsrc\na.xml -> a.html\nb.xml -> b.html\nc.xml -> c.html\n" +
                              Summary(3, 3, 0)));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile(dir / "src/b.html"), "page:b");
}

TEST(Conversion, EachSubFolderGetsItsHeaderAndItsOwnRelativeStylesheet) {
  TempDir dir;
  dir.Write("src/one/s.xsl", Stylesheet("one"));
  dir.Write("src/two/s.xsl", Stylesheet("two"));
  dir.Write("src/one/a.xml", Unit("a", "s.xsl"));
  dir.Write("src/two/b.xml", Unit("b", "s.xsl"));
  // Resolved from src/two, this link leads to src/one/s.xsl, so the page of c reads one:c although
  // the file lies beside another s.xsl.
  dir.Write("src/two/c.xml", Unit("c", "../one/s.xsl"));
  auto r = RunIn(dir, {"src/*.xml"});
  EXPECT_EQ(r.out,
            Transcript("Source:\nsrc/one\na.xml -> a.html\nSource:\nsrc/two\nb.xml -> b.html\n"
                       "c.xml -> c.html\n" +
                       Summary(3, 3, 0)));
  EXPECT_EQ(ReadFile(dir / "src/one/a.html"), "one:a");
  EXPECT_EQ(ReadFile(dir / "src/two/b.html"), "two:b");
  EXPECT_EQ(ReadFile(dir / "src/two/c.html"), "one:c");
}

TEST(Conversion, OutputFolderIsAnnouncedOnce) {
  TempDir dir;
  dir.Write("style.xsl", Stylesheet("p"));
  dir.Write("src/a.xml", Unit("a"));
  dir.Write("src/sub/b.xml", Unit("b"));
  dir.MakeDir("out");
  auto r = RunIn(dir, {"src/", "/t", dir / "style.xsl", "/o", "out", "/e", ".htm"});
  // An empty mask matches names with a dot.
  EXPECT_EQ(r.out, Transcript("Source:\nsrc\nDestination:\nout\na.xml -> a.htm\nSource:\nsrc/sub\n"
                              "b.xml -> b.htm\n" +
                              Summary(2, 2, 0)));
  EXPECT_EQ(ReadFile(dir / "out/a.htm"), "p:a");
  // b.xml came from src/sub, yet its page lies directly in out: the sub-folder is not recreated
  // there.
  EXPECT_EQ(ReadFile(dir / "out/b.htm"), "p:b");
}

TEST(Conversion, FailuresGiveTwoLinesAndNoHeader) {
  TempDir dir;
  dir.Write("src/s.xsl", Stylesheet("p"));
  dir.Write("src/a.xml", "not xml at all");
  dir.Write("src/b.xml", Unit("b", "s.xsl"));
  dir.Write("src/c.xml", Unit("c"));  // no link and no stylesheet for the run
  dir.Write("src/d.xml", Unit("d", "missing.xsl"));
  dir.Write("src/e.xml", Unit("e", "s.xsl"));
  auto r = RunIn(dir, {"src/*.xml"});
  // b.xml is the first to succeed, so the header appears before it and not before a.xml. e.xml
  // follows two failures without a new header, because the folder has been announced already.
  EXPECT_EQ(r.out,
            Transcript("src/a.xml\n  Exception: " + std::string(kNotXml) +
                       "\nSource:\nsrc\nb.xml -> b.html\nsrc/c.xml\n"
                       "  Exception: Незадана схема преобразования\nsrc/d.xml\n"
                       "  Exception: Нет схемы преобразования " +
                       dir.path() + "/src/missing.xsl\ne.xml -> e.html\n" + Summary(5, 2, 3)));
  // Failed files do not change the exit code.
  EXPECT_EQ(r.exitCode, 0);
  for (const char* gone : {"src/a.html", "src/c.html", "src/d.html"}) {
    EXPECT_FALSE(PathExists(dir / gone)) << gone;
  }
}

TEST(Conversion, BatchModeWritesOnlyTheSummary) {
  TempDir dir;
  dir.Write("s.xsl", Stylesheet("p"));
  dir.Write("src/a.xml", Unit("a"));
  // Not well formed, so one of the two files fails; only the error count shows it.
  dir.Write("src/b.xml", "<broken>");
  auto r = RunIn(dir, {"/b", "src/*.xml", "/t", dir / "s.xsl"});
  EXPECT_EQ(r.out, Transcript(Summary(2, 1, 1)));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile(dir / "src/a.html"), "p:a");
}

TEST(Conversion, NothingMatchedGivesThreeZeros) {
  TempDir dir;
  // An existing folder in which nothing matches is not an error, unlike a missing one.
  dir.Write("src/a.txt", "text");
  auto r = RunIn(dir, {"src/*.xml"});
  EXPECT_EQ(r.out, Transcript(Summary(0, 0, 0)));
  EXPECT_EQ(r.exitCode, 0);
}

TEST(Conversion, AddLinkWithRunStylesheetRewritesEachSource) {
  // A relative stylesheet is found from each source file's folder, and the
  // link written into the sources keeps it as given.
  TempDir dir;
  dir.Write("xsl/doc.xsl", Stylesheet("p"));
  dir.Write("src/a.xml", Unit("a"));
  dir.Write("src/b.xml", Unit("b", "old.xsl"));
  RunOptions options;
  // Running from src makes ../xsl/doc.xsl lead to the same file from the working folder and from
  // the sources' folder.
  options.workDir = dir / "src";
  auto r = testsupport::RunVeltrane({"./*.xml", "/t", "../xsl/doc.xsl", "/l"}, options);
  EXPECT_EQ(r.out, Transcript("Source:\n.\na.xml -> a.html\nb.xml -> b.html\n" + Summary(2, 2, 0)));
  std::string link = "<?xml-stylesheet type=\"text/xsl\" href=\"../xsl/doc.xsl\"?>\n";
  // The expected text is the original with the link inserted, so anything else the rewrite changed
  // would fail the comparison.
  std::string expectedA = Unit("a");
  expectedA.insert(expectedA.find("<namespace"), link);
  EXPECT_EQ(ReadFile(dir / "src/a.xml"), expectedA);
  // Built from the unit without a link: old.xsl must be replaced, not joined by a second
  // instruction.
  std::string expectedB = Unit("b");
  expectedB.insert(expectedB.find("<namespace"), link);
  EXPECT_EQ(ReadFile(dir / "src/b.xml"), expectedB);
  EXPECT_EQ(ReadFile(dir / "src/a.html"), "p:a");
}

// /l has nothing to write unless /t names a stylesheet; the file's own link is used for the page
// and stays.
TEST(Conversion, AddLinkWithoutRunStylesheetLeavesSourcesAlone) {
  TempDir dir;
  dir.Write("src/s.xsl", Stylesheet("p"));
  std::string source = Unit("a", "s.xsl");
  dir.Write("src/a.xml", source);
  auto r = RunIn(dir, {"src/a.xml", "/l"});
  EXPECT_EQ(r.out, Transcript("Source:\nsrc\na.xml -> a.html\n" + Summary(1, 1, 0)));
  EXPECT_EQ(ReadFile(dir / "src/a.xml"), source);
}

TEST(Conversion, FailingTransformationLeavesNoOutput) {
  TempDir dir;
  dir.Write("stop.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:template match=\"/\">partial<xsl:message terminate=\"yes\">stopped here"
            "</xsl:message></xsl:template></xsl:stylesheet>");
  dir.Write("src/a.xml", Unit("a"));
  // A page left by an earlier run must go as well, or it would pass for the result of this one.
  dir.Write("src/a.html", "an older page");
  auto r = RunIn(dir, {"src/a.xml", "/t", dir / "stop.xsl"});
  // rfind with position 0 tests for a prefix. Of the message that follows, only the stylesheet's
  // own words are checked.
  EXPECT_EQ(r.out.rfind(Transcript("src/a.xml\n  EOleException: "), 0), 0u) << r.out;
  EXPECT_NE(r.out.find("stopped here"), std::string::npos) << r.out;
  EXPECT_FALSE(PathExists(dir / "src/a.html"));
}

TEST(Conversion, EmptyExtensionWritesNoOutput) {
  TempDir dir;
  dir.Write("src/a.xml", Unit("a"));
  // A lone dot leaves an empty extension. No stylesheet is named or linked, and the file still
  // counts as correct.
  auto r = RunIn(dir, {"src/*.xml", "/e", "."});
  EXPECT_EQ(r.out, Transcript("Source:\nsrc\na.xml -> \n" + Summary(1, 1, 0)));
  // The source is the one entry left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "src"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(Conversion, OutputNamingTheSourceFailsThatFileAndKeepsIt) {
  TempDir dir;
  dir.Write("s.xsl", Stylesheet("p"));
  std::string source = Unit("a");
  dir.Write("src/a.xml", source);
  // a.xml with the extension xml is a.xml again, so writing the page would destroy the source.
  auto r = RunIn(dir, {"src/*.xml", "/t", dir / "s.xsl", "/e", "xml"});
  EXPECT_EQ(
      r.out,
      Transcript("src/a.xml\n  Exception: Результирующий файл совпадает с исходным src/a.xml\n" +
                 Summary(1, 0, 1)));
  EXPECT_EQ(ReadFile(dir / "src/a.xml"), source);
}

TEST(Conversion, BadStylesheetsFailOnlyTheirFiles) {
  TempDir dir;
  dir.Write("src/broken.xsl", "<xsl:stylesheet");
  // Well-formed XML, unlike broken.xsl, but with an element XSLT 1.0 does not define, so it gets
  // past the XML parser before it fails.
  dir.Write("src/unknown.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:template match=\"/\"><xsl:frobnicate/></xsl:template></xsl:stylesheet>");
  dir.Write("src/s.xsl", Stylesheet("p"));
  dir.Write("src/a.xml", Unit("a", "broken.xsl"));
  dir.Write("src/b.xml", Unit("b", "unknown.xsl"));
  dir.Write("src/c.xml", Unit("c", "s.xsl"));
  auto r = RunIn(dir, {"src/*.xml"});
  EXPECT_EQ(r.out.rfind(Transcript("src/a.xml\n  EOleException: "), 0), 0u) << r.out;
  EXPECT_NE(r.out.find(Transcript("src/b.xml\n  EOleException: ")), std::string::npos) << r.out;
  // c.xml comes after two failures and still converts, so a bad stylesheet does not end the run.
  EXPECT_NE(r.out.find(Transcript("c.xml -> c.html\n" + Summary(3, 1, 2))), std::string::npos)
      << r.out;
  EXPECT_FALSE(PathExists(dir / "src/a.html"));
  EXPECT_FALSE(PathExists(dir / "src/b.html"));
}

// Root may write anywhere: these tests run the program as an ordinary user,
// for whom the tree is readable.
void OpenTreeToOrdinaryUser(const TempDir& dir) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
  }
  // The iterator does not yield the folder it starts from, and without search permission there the
  // user could reach nothing below it.
  fs::permissions(dir.path(), fs::perms(0755));
}

testsupport::RunResult RunAsOrdinaryUser(const TempDir& dir, const std::vector<std::string>& args) {
  RunOptions options;
  options.workDir = dir.path();
  // The tests need a user who is neither root nor the owner of the tree, so that the permission
  // bits for others apply.
  options.unprivilegedUid = 65534;
  return testsupport::RunVeltrane(args, options);
}

bool CannotRunAsOrdinaryUser(const testsupport::RunResult& r) {
  // Neither code is one the tests here expect of the program itself, so a run that could not be
  // started skips the test instead of failing it. The answer is known only after a run.
  return r.exitCode == 125 || r.exitCode == 127;
}

TEST(Conversion, OutputFolderWithoutWritePermission) {
  if (!testsupport::kPlatform.posixFileModes) GTEST_SKIP() << testsupport::kNeedsPosixFileModes;
  TempDir dir;
  dir.Write("s.xsl", Stylesheet("p"));
  dir.Write("src/a.xml", Unit("a"));
  std::string out = dir.MakeDir("out");
  OpenTreeToOrdinaryUser(dir);
  // Set after OpenTreeToOrdinaryUser, which would put the folder back to 0755.
  std::filesystem::permissions(out, std::filesystem::perms(0555));
  auto r = RunAsOrdinaryUser(dir, {"src/*.xml", "/t", dir / "s.xsl", "/o", "out"});
  if (CannotRunAsOrdinaryUser(r)) GTEST_SKIP() << "cannot run the program as an ordinary user";
  EXPECT_EQ(r.out, Transcript("src/a.xml\n  EFCreateError: Cannot create file \"" + dir.path() +
                              "/out/a.html\". Permission denied\n" + Summary(1, 0, 1)));
  EXPECT_EQ(r.exitCode, 0);
}

TEST(Conversion, AddLinkLeavesAReadOnlySourceAlone) {
  if (!testsupport::kPlatform.posixFileModes) GTEST_SKIP() << testsupport::kNeedsPosixFileModes;
  TempDir dir;
  dir.Write("s.xsl", Stylesheet("p"));
  std::string source = Unit("a");
  std::string file = dir.Write("src/a.xml", source);
  OpenTreeToOrdinaryUser(dir);
  // Anyone may create and replace files in src, so only the file's own mode 0444 stands in the
  // way. Otherwise the test could not tell a refusal due to the file from one due to the folder.
  std::filesystem::permissions(dir / "src", std::filesystem::perms(0777));
  std::filesystem::permissions(file, std::filesystem::perms(0444));
  auto r = RunAsOrdinaryUser(dir, {"src/*.xml", "/t", dir / "s.xsl", "/l"});
  if (CannotRunAsOrdinaryUser(r)) GTEST_SKIP() << "cannot run the program as an ordinary user";
  EXPECT_EQ(r.out, Transcript("src/a.xml\n  EFCreateError: Cannot create file \"" + dir.path() +
                              "/src/a.xml\". Permission denied\n" + Summary(1, 0, 1)));
  EXPECT_EQ(ReadFile(file), source);
}

}  // namespace
