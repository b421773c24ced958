// A state file that is no plain file: not trusted, never written through,
// and a run that cannot replace it goes on as a full run and says so.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunOptions;
using testsupport::TempDir;

struct BadState {
  const char* name;
  std::function<void(const TempDir&)> make;
  // False for the folder alone: on POSIX, rename() cannot put a plain file over a directory.
  bool saved;  // whether the run could put a state file of its own there
};

class UpdateBadState : public testing::TestWithParam<BadState> {};

// The command is the same each time, so the runs of one test differ only in what they find under
// out. The relative src and out resolve against workDir and appear as such in the transcript.
testsupport::RunResult Update(const TempDir& dir) {
  RunOptions options;
  options.workDir = dir.path();
  return testsupport::RunVeltrane({"src/*.xml", "/t", dir / "s.xsl", "/o", "out", "/u"}, options);
}

TEST_P(UpdateBadState, ConvertsEveryFileAndNeverWritesThroughIt) {
  const BadState& bad = GetParam();
  TempDir dir;
  dir.Write("s.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:output method=\"text\"/><xsl:template match=\"/\">page</xsl:template>"
            "</xsl:stylesheet>");
  dir.Write("src/a.xml", "<unit/>");
  dir.Write("src/b.xml", "<unit/>");
  dir.MakeDir("out");
  dir.MakeDir("elsewhere");
  // A good state, made by a run into another folder of the same name.
  ASSERT_EQ(Update(dir).exitCode, 0);
  // Moving the state away also frees its path: mkfifo() and create_symlink() both fail on a name
  // that exists.
  std::filesystem::rename(testsupport::FsPath(dir / "out/.veltrane-state"),
                          testsupport::FsPath(dir / "elsewhere/state"));
  const std::string kept = ReadFile(dir / "elsewhere/state");
  bad.make(dir);

  const auto r = Update(dir);
  EXPECT_EQ(r.exitCode, 0);
  // Only the start of the output is compared. When nothing could be saved, the text stops after
  // the colon, leaving the reason open.
  const std::string expected =
      "Source:\nsrc\nDestination:\nout\na.xml -> a.html\nb.xml -> b.html\n"
      "Обрабатываются все файлы: файл состояния out/.veltrane-state повреждён\n" +
      std::string(bad.saved ? "" : "Не удалось сохранить состояние: ") ;
  EXPECT_EQ(r.out.substr(0, expected.size()), testsupport::Transcript(expected)) << r.out;
  // Both pages exist from the first run, yet neither source may count as unchanged.
  EXPECT_NE(r.out.find(testsupport::Console("Без изменений - 0\n")), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "elsewhere/state"), kept);
  if (bad.saved) {
    // lstat() does not follow links, so a symlink still standing there fails S_ISREG even though
    // its target is a plain file.
    struct stat st;
    ASSERT_EQ(::lstat((dir / "out/.veltrane-state").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // A third run finds both sources unchanged, which shows that the replacement state is usable.
    EXPECT_NE(Update(dir).out.find(testsupport::Console("Без изменений - 2\n")), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UpdateBadState,
    testing::Values(
        BadState{"LinkToAGoodState",
                 [](const TempDir& d) {
                   // The target holds valid state, so only the link itself can make the run reject
                   // it.
                   std::filesystem::create_symlink(d / "elsewhere/state", d / "out/.veltrane-state");
                 },
                 true},
        BadState{"Fifo",
                 [](const TempDir& d) {
                   // Opening a FIFO for reading normally blocks until a writer comes, so a plain
                   // open here would hang the run.
                   ASSERT_EQ(::mkfifo((d / "out/.veltrane-state").c_str(), 0600), 0);
                 },
                 true},
        BadState{"Folder", [](const TempDir& d) { d.MakeDir("out/.veltrane-state/x"); }, false}),
    [](const testing::TestParamInfo<BadState>& info) { return std::string(info.param.name); });

}  // namespace
