// The real compiler files, converted with the shipped stylesheet.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(CorpusConversion, EveryWellFormedFileBecomesAPage) {
  const std::string corpus = VELTRANE_CORPUS_DIR;
  if (corpus.empty() || !fs::is_directory(corpus)) {
    GTEST_SKIP() << "the Delphi documentation corpus is not on this machine";
  }
  testsupport::TempDir dir;
  // Without the recursive option, only the files directly inside the corpus directory are copied.
  // Both runs then work on this copy, so the corpus itself stays untouched.
  fs::copy(corpus, testsupport::FsPath(dir / "docs"));
  testsupport::RunOptions options;
  options.workDir = dir.path();
  auto r = testsupport::RunVeltrane(
      {"docs/*.xml", "/t", std::string(VELTRANE_SOURCE_DIR) + "/examples/xmldoc.xsl", "/b"},
      options);
  // The counts must add up: 37 converted and 3 failed make 40. Failed files do not change the exit
  // code, which stays 0.
  EXPECT_EQ(r.out, testsupport::Console("Файлов: - 40; обработано правильно - 37; ошибок - 3\n"));
  EXPECT_EQ(r.exitCode, 0);

  // Run again without /b, because the batch run prints just the summary, while this one names each
  // failing file with its error. The htm extension is what the checks below look for.
  r = testsupport::RunVeltrane(
      {"docs/*.xml", "/t", std::string(VELTRANE_SOURCE_DIR) + "/examples/xmldoc.xsl", "/e", "htm"},
      options);
  const std::string notXml =
      "  Exception: Файл не является файлом xml, или отсутствует корневой элемент\n";
  for (const char* broken : {"Streams", "cFundamentUtils", "uTaskControllerDM"}) {
    EXPECT_NE(
        r.out.find(testsupport::Transcript(std::string("docs/") + broken + ".xml\n" + notXml)),
        std::string::npos)
        << broken;
    EXPECT_FALSE(testsupport::PathExists(dir / "docs/" + broken + ".htm"));
  }
  // 40 sources less the 3 broken ones leave 37 pages; the .xml sources in the same directory are
  // passed over by extension.
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(testsupport::FsPath(dir / "docs"))) {
    // index.htm is the run's entry page, no unit's.
    if (entry.path().extension() != ".htm" || entry.path().filename() == "index.htm") continue;
    ++pages;
    EXPECT_GT(entry.file_size(), 1000u) << entry.path();
  }
  EXPECT_EQ(pages, 37);
  // The sources are left as they were.
  for (const auto& entry : fs::directory_iterator(corpus)) {
    // Walking the corpus rather than the copy leaves out the pages that the runs added.
    EXPECT_EQ(testsupport::ReadFile(dir / ("docs/" + testsupport::Utf8(entry.path().filename()))),
              testsupport::ReadFile(testsupport::Utf8(entry.path())));
  }
}

}  // namespace
