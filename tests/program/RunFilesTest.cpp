// The files that a run writes once beside its pages, from what each source
// gives through the stylesheet's mode run:index.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>

#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;

// Each page gives its unit's name to "all.txt" and to a file per first
// letter, and a <n> element from which the mode run:files makes "list.txt".
const char kCollecting[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
    " xmlns:run=\"urn:veltrane:run\" exclude-result-prefixes=\"run\">"
    "<xsl:output method=\"text\"/>"
    "<xsl:param name=\"run:file\"/>"
    "<xsl:template match=\"/\">page <xsl:value-of select=\"*/@name\"/>"
    "<run:part file=\"all.txt\" head=\"veltrane:run-file&#10;\"><xsl:value-of select=\"*/@name\"/>;</run:part>"
    "<run:part file=\"by/{substring(*/@name, 1, 1)}.txt\" head=\"veltrane:run-file \" lead=\"[\">"
    "<xsl:value-of select=\"*/@name\"/>;</run:part>"
    "<run:part file=\"by/{substring(*/@name, 1, 1)}.txt\" lead=\"no\">+</run:part>"
    "<run:part file=\"paged.txt\" head=\"H|\" page-bytes=\"18\" next=\"&gt;{{next}}|\">"
    "<xsl:value-of select=\"*/@name\"/>;</run:part>"
    "<run:part head=\"veltrane:run-file \" lead=\"[\"><run:part file=\"held.txt\"><xsl:value-of select=\"*/@name\"/>;"
    "</run:part><b><run:part file=\"held.txt\" lead=\"no\">+</run:part></b></run:part>"
    // Lines filed by their keys: one for the first letter, one for all, one
    // without a tab, the first letter's again, and a last one without its LF.
    "<run:part head=\"veltrane:run-file \"><run:part files=\"lines/*.txt\" lead=\"[\">"
    "<xsl:value-of select=\"substring(*/@name, 1, 1)\"/><xsl:text>&#9;</xsl:text><xsl:value-of select=\"*/@name\"/>;&#10;"
    "all&#9;<xsl:value-of select=\"*/@name\"/>,&#10;no tab&#10;"
    "<xsl:value-of select=\"substring(*/@name, 1, 1)\"/>&#9;+&#10;end&#9;<xsl:value-of select=\"*/@name\"/>"
    "</run:part>"
    // Keys translated as by translate(): "a" and "b" in capitals, "p" and
    // "l" dropped, a two-byte "\xC3\x89" as "e".
    "<run:part files=\"folded/*.txt\" key-from=\"\xC3\x89" "abpl\" key-to=\"eAB\">"
    "<xsl:value-of select=\"substring(*/@name, 1, 2)\"/><xsl:text>&#9;</xsl:text><xsl:value-of select=\"*/@name\"/>;&#10;"
    "\xC3\x89z<xsl:text>&#9;</xsl:text>!&#10;</run:part>"
    // Keys cut to two kept characters, also from each capital after a
    // character that is not one; "-" dropped, and a piece filed once a line.
    "<run:part files=\"humps/*.txt\" key-length=\"2\" key-starts=\"ABCDEFGHIJKLMNOPQRSTUVWXYZ\" key-from=\"-\">"
    "a-bCdXYzHUGE<xsl:text>&#9;</xsl:text><xsl:value-of select=\"*/@name\"/>;&#10;"
    "CdCd<xsl:text>&#9;</xsl:text>twice&#10;</run:part></run:part>"
    "<run:data><n><xsl:value-of select=\"*/@name\"/></n></run:data>.</xsl:template>"
    "<xsl:template match=\"/\" mode=\"run:files\"><run:file name=\"list.txt\"/></xsl:template>"
    "<xsl:template match=\"/\" mode=\"run:file\">veltrane:run-file <xsl:value-of select=\"$run:file\"/>:"
    "<xsl:for-each select=\"*/run:source\"><xsl:value-of select=\"@page\"/>=<xsl:value-of select=\"n\"/>,"
    "</xsl:for-each></xsl:template></xsl:stylesheet>";

std::set<std::string> FilesUnder(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(testsupport::FsPath(folder))) {
    if (entry.is_regular_file()) {
      names.insert(testsupport::Utf8(fs::relative(entry.path(), testsupport::FsPath(folder))));
    }
  }
  return names;
}

void WriteSources(const TempDir& dir) {
  dir.Write("src/beta.xml", "<namespace name=\"beta\"/>");
  dir.Write("src/alpha.xml", "<namespace name=\"alpha\"/>");
  dir.Write("src/sub/apple.xml", "<namespace name=\"apple\"/>");
  dir.Write("src/broken.xml", "<namespace name=\"broken\">");
}

TEST(RunFiles, PartsAndTheStylesheetsFilesComeInWalkOrderAtAnyNumberOfWorkers) {
  std::map<std::string, std::string> first;
  for (const char* jobs : {"VELTRANE_JOBS=1", "VELTRANE_JOBS=3"}) {
    SCOPED_TRACE(jobs);
    TempDir dir;
    dir.Write("c.xsl", kCollecting);
    WriteSources(dir);
    testsupport::RunOptions options;
    options.workDir = dir.path();
    options.env = {jobs};
    auto r = testsupport::RunVeltrane({"src/*.xml", "/t", dir.path() + "/c.xsl", "/b"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // A source that fails gives nothing.
    EXPECT_EQ(ReadFile(dir / "src/all.txt"), "veltrane:run-file\nalpha;beta;apple;");
    // Each source's lead comes before its first part for a file.
    EXPECT_EQ(ReadFile(dir / "src/by/a.txt"), "veltrane:run-file [alpha;+[apple;+");
    EXPECT_EQ(ReadFile(dir / "src/by/b.txt"), "veltrane:run-file [beta;+");
    // A part file over its page-bytes is split between sources.
    EXPECT_EQ(ReadFile(dir / "src/paged.txt"), "H|alpha;>paged.2.txt|");
    EXPECT_EQ(ReadFile(dir / "src/paged.2.txt"), "H|beta;>paged.3.txt|");
    EXPECT_EQ(ReadFile(dir / "src/paged.3.txt"), "H|apple;");
    // Parts inside a part without a file take its attributes.
    EXPECT_EQ(ReadFile(dir / "src/held.txt"), "veltrane:run-file [alpha;+[beta;+[apple;+");
    // A part with "files" gives each line to the file of its key.
    EXPECT_EQ(ReadFile(dir / "src/lines/a.txt"), "veltrane:run-file [alpha;\n+\n[apple;\n+\n");
    EXPECT_EQ(ReadFile(dir / "src/lines/b.txt"), "veltrane:run-file [beta;\n+\n");
    EXPECT_EQ(ReadFile(dir / "src/lines/all.txt"), "veltrane:run-file [alpha,\n[beta,\n[apple,\n");
    EXPECT_EQ(ReadFile(dir / "src/lines/end.txt"), "veltrane:run-file [alpha[beta[apple");
    EXPECT_EQ(ReadFile(dir / "src/folded/A.txt"), "veltrane:run-file alpha;\napple;\n");
    EXPECT_EQ(ReadFile(dir / "src/folded/Be.txt"), "veltrane:run-file beta;\n");
    EXPECT_EQ(ReadFile(dir / "src/folded/ez.txt"), "veltrane:run-file !\n!\n!\n");
    EXPECT_EQ(ReadFile(dir / "src/humps/ab.txt"), "veltrane:run-file alpha;\nbeta;\napple;\n");
    EXPECT_EQ(ReadFile(dir / "src/humps/Cd.txt"),
              "veltrane:run-file alpha;\ntwice\nbeta;\ntwice\napple;\ntwice\n");
    EXPECT_EQ(ReadFile(dir / "src/humps/XY.txt"), "veltrane:run-file alpha;\nbeta;\napple;\n");
    EXPECT_EQ(ReadFile(dir / "src/humps/HU.txt"), "veltrane:run-file alpha;\nbeta;\napple;\n");
    EXPECT_FALSE(fs::exists(testsupport::FsPath(dir / "src/humps/Yz.txt")));
    // The page keeps everything else.
    EXPECT_EQ(ReadFile(dir / "src/alpha.html"), "page alpha.");
    EXPECT_EQ(ReadFile(dir / "src/list.txt"),
              "veltrane:run-file list.txt:alpha.html=alpha,beta.html=beta,sub/apple.html=apple,");
    std::map<std::string, std::string> files;
    for (const std::string& name : FilesUnder(dir / "src")) files[name] = ReadFile(dir / "src/" + name);
    if (first.empty()) first = files;
    EXPECT_EQ(files, first);
  }
}

TEST(RunFiles, AStylesheetWithoutTheModesGetsNothingElse) {
  TempDir dir;
  dir.Write("p.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:output method=\"text\"/><xsl:template match=\"/\">p</xsl:template></xsl:stylesheet>");
  WriteSources(dir);
  dir.MakeDir("out");
  testsupport::RunOptions options;
  options.workDir = dir.path();
  auto r = testsupport::RunVeltrane({"src/*.xml", "/t", dir.path() + "/p.xsl", "/o", "out", "/b"},
                                    options);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(FilesUnder(dir / "out"), (std::set<std::string>{"alpha.html", "apple.html", "beta.html"}));
}

// A run file goes only where nothing is or where an earlier run wrote one,
// and is left alone when its bytes would not change.
TEST(RunFiles, OnlyAnEarlierRunsFileIsReplaced) {
  struct Case {
    const char* name;
    const char* before;  // the file there before the run; nullptr: none
    bool replaced;
  };
  const Case cases[] = {
      {"free", nullptr, true},
      {"an earlier run's", "veltrane:run-file old", true},
      {"the user's own", "my notes", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("c.xsl", kCollecting);
    WriteSources(dir);
    if (c.before) dir.Write("src/list.txt", c.before);
    testsupport::RunOptions options;
    options.workDir = dir.path();
    auto r = testsupport::RunVeltrane({"src/*.xml", "/t", dir.path() + "/c.xsl"}, options);
    const std::string line = testsupport::Console(testsupport::Native(
        "Файл src/list.txt не записан: на его месте файл, созданный не программой\n"));
    EXPECT_EQ(r.out.find(line) != std::string::npos, !c.replaced) << r.out;
    EXPECT_EQ(ReadFile(dir / "src/list.txt") == (c.before ? c.before : ""), !c.replaced);
    // A second run changes nothing: the files keep their identity.
    const auto before = fs::last_write_time(testsupport::FsPath(dir / "src/all.txt"));
    const auto listBefore = ReadFile(dir / "src/list.txt");
    fs::last_write_time(testsupport::FsPath(dir / "src/all.txt"), before - std::chrono::hours(1));
    r = testsupport::RunVeltrane({"src/*.xml", "/t", dir.path() + "/c.xsl", "/b"}, options);
    EXPECT_EQ(fs::last_write_time(testsupport::FsPath(dir / "src/all.txt")), before - std::chrono::hours(1));
    EXPECT_EQ(ReadFile(dir / "src/list.txt"), listBefore);
  }
}

// The shipped stylesheet's entry page: the program's page when the run has
// one, else the list of units; never over a unit's page.
TEST(RunFiles, TheShippedStylesheetWritesAnEntryPage) {
  const std::string examples = std::string(VELTRANE_SOURCE_DIR) + "/examples/";
  const std::string stylesheet = examples + "xmldoc.xsl";
  TempDir dir;
  dir.MakeDir("with");
  for (const char* unit : {"Greenhouse", "Climate.Types", "Climate.SensorBus"}) {
    fs::copy(testsupport::FsPath(examples + unit + ".xml"),
             testsupport::FsPath(dir / "with/" + unit + ".xml"));
  }
  dir.MakeDir("without");
  for (const char* unit : {"Climate.Types", "Climate.SensorBus"}) {
    fs::copy(testsupport::FsPath(examples + unit + ".xml"), testsupport::FsPath(dir / "without/" + unit + ".xml"));
  }
  dir.MakeDir("named");
  dir.Write("named/index.xml", "<namespace name=\"index\"/>");
  dir.Write("named/other.xml", "<namespace name=\"other\"/>");
  testsupport::RunOptions options;
  options.workDir = dir.path();

  auto r = testsupport::RunVeltrane({"with/*.xml", "/t", stylesheet, "/b"}, options);
  std::string entry = ReadFile(dir / "with/index.html");
  EXPECT_NE(entry.find("<h1>Greenhouse</h1>"), std::string::npos) << entry;
  EXPECT_NE(entry.find("page: <a class=\"unit\" href=\"Greenhouse.html\">"), std::string::npos);
  EXPECT_NE(entry.find("veltrane:run-file"), std::string::npos);

  r = testsupport::RunVeltrane({"without/*.xml", "/t", stylesheet, "/b"}, options);
  entry = ReadFile(dir / "without/index.html");
  EXPECT_NE(entry.find("<h1>Programs, packages and units</h1>"), std::string::npos);
  EXPECT_NE(entry.find("href=\"Climate.Types.html\">Climate.Types</a>"), std::string::npos) << entry;
  EXPECT_NE(entry.find("href=\"Climate.SensorBus.html\">Climate.SensorBus</a>"), std::string::npos);

  r = testsupport::RunVeltrane({"named/*.xml", "/t", stylesheet}, options);
  EXPECT_NE(r.out.find(testsupport::Console(testsupport::Native(
                "Файл named/index.html не записан: Результирующий файл "
                "named/index.html уже создан из named/index.xml\n"))),
            std::string::npos)
      << r.out;
  EXPECT_NE(ReadFile(dir / "named/index.html").find("<h1>index</h1>"), std::string::npos);
}

}  // namespace
