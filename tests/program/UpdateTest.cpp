// /u through the program: what it prints in each run, that its state file is
// never a source, and that a state file which is no plain file is neither
// trusted nor written through.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

using testsupport::RunOptions;
using testsupport::TempDir;
using testsupport::Transcript;

const char kStylesheet[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"text\"/><xsl:template match=\"/\">page</xsl:template>"
    "</xsl:stylesheet>";

void MakeTree(const TempDir& dir) {
  dir.Write("s.xsl", kStylesheet);
  dir.Write("src/a.xml", "<unit/>");
  dir.Write("src/b.xml", "<unit/>");
}

testsupport::RunResult Update(const TempDir& dir, std::vector<std::string> extra,
                              const std::vector<std::string>& env = {}) {
  std::vector<std::string> args{"src/*.xml", "/t", dir / "s.xsl", "/u"};
  args.insert(args.end(), extra.begin(), extra.end());
  RunOptions options;
  options.workDir = dir.path();
  options.env = env;
  return testsupport::RunVeltrane(args, options);
}

TEST(Update, TellsWhyItConvertsAllThenWhatWasLeftAndWhatWasRemoved) {
  TempDir dir;
  MakeTree(dir);
  // Pages beside the sources: the state file sits in the walk's start.
  auto r = Update(dir, {"/e", "htm"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, Transcript("Source:\nsrc\na.xml -> a.htm\nb.xml -> b.htm\n"
                              "Обрабатываются все файлы: нет файла состояния src/.veltrane-state\n"
                              "Без изменений - 0\n"
                              "Файлов: - 2; обработано правильно - 2; ошибок - 0\n"));
  EXPECT_TRUE(testsupport::PathExists(dir / "src/.veltrane-state"));
  std::filesystem::remove(testsupport::FsPath(dir / "src/b.xml"));
  r = Update(dir, {"/e", "htm"});
  EXPECT_EQ(r.out, Transcript("Удалён src/b.htm\n"
                              "Без изменений - 1\n"
                              "Файлов: - 1; обработано правильно - 1; ошибок - 0\n"));
  EXPECT_FALSE(testsupport::PathExists(dir / "src/b.htm"));
}

TEST(Update, BatchModePrintsTheCountAndTheSummaryOnly) {
  TempDir dir;
  MakeTree(dir);
  dir.MakeDir("out");
  for (const char* expected :
       {"Up to date - 0\nFiles: 2; converted: 2; failed: 0\n",
        "Up to date - 2\nFiles: 2; converted: 2; failed: 0\n"}) {
    const auto r = Update(dir, {"/o", "out", "/b"}, {"LANGUAGE=en"});
    EXPECT_EQ(r.out, testsupport::Console(expected));
  }
}

}  // namespace
