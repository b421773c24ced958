// The progress line of batch runs: its text, how often it is redrawn, and
// that it appears only on a terminal in batch mode and is gone before the
// summary line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "program/Progress.h"
#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"
#include "support/TerminalRun.h"

namespace {

using namespace std::chrono_literals;
using testsupport::TempDir;

struct TextCase {
  int done;
  int total;
  double elapsed;
  std::string expected;
};

class ProgressTextTable : public testing::TestWithParam<TextCase> {};

TEST_P(ProgressTextTable, ShowsCountRateAndTimeLeft) {
  const TextCase& c = GetParam();
  EXPECT_EQ(program::ProgressText(c.done, c.total, c.elapsed), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgressTextTable,
    testing::Values(
        TextCase{0, 5, 0.0, "Обработано 0 из 5 файлов, - файлов/с, осталось -:--"},
        TextCase{1, 4, 2.0, "Обработано 1 из 4 файлов, 0.5 файлов/с, осталось 0:06"},
        TextCase{50, 1000, 2.0, "Обработано 50 из 1000 файлов, 25 файлов/с, осталось 0:38"},
        TextCase{10, 100000, 1.0, "Обработано 10 из 100000 файлов, 10 файлов/с, осталось 2:46:39"},
        TextCase{3, 3, 1.0, "Обработано 3 из 3 файлов, 3.0 файлов/с, осталось 0:00"},
        // Files that appeared after they were counted raise the total.
        TextCase{5, 3, 1.0, "Обработано 5 из 5 файлов, 5.0 файлов/с, осталось 0:00"}));

TEST(RedrawSchedule, DrawsTheFirstFileAtOnceThenAtMostTenTimesASecond) {
  program::RedrawSchedule schedule;
  const program::ProgressClock::time_point start{};
  int redraws = 0;
  for (auto t = 0ms; t < 1000ms; t += 1ms) redraws += schedule.Due(start + t);
  EXPECT_EQ(redraws, 10);

  program::RedrawSchedule fresh;
  EXPECT_TRUE(fresh.Due(start + 5s));
  EXPECT_FALSE(fresh.Due(start + 5s + 99ms));
  EXPECT_TRUE(fresh.Due(start + 5s + 100ms));
}

// Three units and one file that is not XML, with a stylesheet.
void WriteRun(const TempDir& dir) {
  dir.Write("s.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:template match=\"/\">page</xsl:template></xsl:stylesheet>");
  for (const char* name : {"a", "b", "c"}) {
    dir.Write(std::string("src/") + name + ".xml",
              "<namespace name=\"" + std::string(name) + "\"/>");
  }
  dir.Write("src/d.xml", "not xml");
}

std::vector<std::string> RunArgs(const TempDir& dir, bool batch) {
  std::vector<std::string> args{"src/*.xml", "/t", dir / "s.xsl"};
  if (batch) args.push_back("/b");
  return args;
}

const char kSummary[] = "Files: 4; converted: 3; failed: 1\n";

// "N of 4 files", N from 1 to 4; `rest` receives where the text goes on.
bool StartsAProgressLine(const std::string& line, int* rest = nullptr) {
  int done = 0;
  int end = -1;
  if (std::sscanf(line.c_str(), "%d of 4 files%n", &done, &end) != 1 || end < 0) return false;
  if (rest) *rest = end;
  return done >= 1 && done <= 4;
}

// "N of 4 files, R files/s, M:SS left", then blanks that cover a longer line
// drawn before.
bool IsWholeProgressLine(const std::string& line) {
  int start = 0;
  if (!StartsAProgressLine(line, &start)) return false;
  double rate = 0;
  int minutes = 0, seconds = 0, end = -1;
  if (std::sscanf(line.c_str() + start, ", %lf files/s, %d:%2d left%n", &rate, &minutes, &seconds,
                  &end) != 3 ||
      end < 0) {
    return false;
  }
  return line.find_first_not_of(' ', static_cast<std::size_t>(start + end)) == std::string::npos;
}

// Standard output shares the terminal, as when a user runs the program.
// The terminal's bytes are redraws, each starting with a carriage return,
// then one that blanks the widest of them, then the summary line (the
// terminal turns its line feed into a carriage return and a line feed).
TEST(ProgressLine, OnATerminalInBatchModeShowsTheRunAndIsErasedBeforeTheSummary) {
  if (testsupport::kPlatform.windows) GTEST_SKIP() << testsupport::kNeedsTerminal;
  for (unsigned short columns : {80, 20}) {
    SCOPED_TRACE(columns);
    TempDir dir;
    WriteRun(dir);
    testsupport::TerminalRunOptions options;
    options.workDir = dir.path();
    options.env = {"LANG=en_US.UTF-8"};
    options.columns = columns;
    options.outputToTerminal = true;
    auto r = testsupport::RunVeltraneInTerminal(RunArgs(dir, true), options);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.exitCode, 0);

    const std::string summary = "Files: 4; converted: 3; failed: 1\r\n";
    ASSERT_GT(r.terminal.size(), summary.size() + 2);
    ASSERT_EQ(r.terminal.substr(r.terminal.size() - summary.size()), summary);
    const std::string progress = r.terminal.substr(0, r.terminal.size() - summary.size());
    ASSERT_EQ(progress.front(), '\r');
    ASSERT_EQ(progress.back(), '\r');
    std::vector<std::string> redraws;
    for (std::size_t at = 1, next; at < progress.size(); at = next + 1) {
      next = progress.find('\r', at);
      redraws.push_back(progress.substr(at, next - at));
    }
    const std::string erase = redraws.back();
    redraws.pop_back();
    ASSERT_FALSE(redraws.empty()) << "no progress shown";
    std::size_t widest = 0;
    for (const std::string& line : redraws) {
      // Narrower than the terminal, so that it cannot wrap.
      EXPECT_LT(line.size(), columns) << line;
      EXPECT_TRUE(columns == 80 ? IsWholeProgressLine(line) : StartsAProgressLine(line)) << line;
      widest = std::max(widest, line.size());
    }
    EXPECT_EQ(erase, std::string(widest, ' '));
  }
}

TEST(ProgressLine, IsNotShownOutsideBatchModeOrWithoutATerminal) {
  if (testsupport::kPlatform.windows) GTEST_SKIP() << testsupport::kNeedsTerminal;
  TempDir dir;
  WriteRun(dir);
  testsupport::TerminalRunOptions terminal;
  terminal.workDir = dir.path();
  terminal.env = {"LANG=en_US.UTF-8"};
  auto interactive = testsupport::RunVeltraneInTerminal(RunArgs(dir, false), terminal);
  ASSERT_TRUE(interactive.ended);
  EXPECT_EQ(interactive.terminal, "");
  EXPECT_NE(interactive.out.find(kSummary), std::string::npos);

  testsupport::RunOptions piped;
  piped.workDir = dir.path();
  piped.env = {"LANG=en_US.UTF-8"};
  auto script = testsupport::RunVeltrane(RunArgs(dir, true), piped);
  EXPECT_EQ(script.err, "");
  EXPECT_EQ(script.out, kSummary);
}

}  // namespace
