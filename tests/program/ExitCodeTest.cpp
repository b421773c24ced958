// The exit code a build script reads: without /s a run that ends says 0
// however many files failed; with /s a failed file gives 2. A run that could
// not start says 1 either way. /b changes none of it.
#include <gtest/gtest.h>

#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

using testsupport::RunOptions;
using testsupport::TempDir;

// Every combination of three outcomes with the /b and /s keys is run as a separate test. The body
// builds a small folder that brings about the wanted outcome, runs the program and checks the exit
// code, the empty error stream and the last printed line. The table at the end supplies the
// combinations and their expected codes.
enum class Outcome { NoFailures, OneFailure, CouldNotStart };

struct ExitCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  Outcome outcome;
  bool batch;
  bool strict;
  int exitCode;
};

class ExitCodeTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitCodeTest, FollowsTheOutcomeAndTheStrictKey) {
  const ExitCase& c = GetParam();
  TempDir dir;
  dir.Write("s.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:output method=\"text\"/><xsl:template match=\"/\">p</xsl:template>"
            "</xsl:stylesheet>");
  dir.Write("src/a.xml", "<unit/>");
  // The unclosed tag makes this file malformed. The good a.xml is still there, so the totals are 2
  // files, 1 done and 1 error.
  if (c.outcome == Outcome::OneFailure) dir.Write("src/b.xml", "<unit>");
  dir.MakeDir("out");
  // The folder "missing" is never created, so giving it as the output folder keeps the run from
  // starting.
  std::vector<std::string> args{"src/*.xml", "/t", dir / "s.xsl", "/o",
                                c.outcome == Outcome::CouldNotStart ? "missing" : "out"};
  if (c.batch) args.push_back("/b");
  if (c.strict) args.push_back("/S");  // either case, as every key
  RunOptions options;
  options.workDir = dir.path();
  auto r = testsupport::RunVeltrane(args, options);
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_EQ(r.err, "");
  const std::string lastLine = testsupport::Console(
      c.outcome == Outcome::CouldNotStart ? "Используйте параметр /h для получения справки\n"
      : c.outcome == Outcome::OneFailure  ? "Файлов: - 2; обработано правильно - 1; ошибок - 1\n"
                                          : "Файлов: - 1; обработано правильно - 1; ошибок - 0\n");
  // Must stop the test when the output is too short: the subtraction below would wrap around to a
  // huge position and substr would throw.
  ASSERT_GE(r.out.size(), lastLine.size()) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - lastLine.size()), lastLine);
  // With /b, a run that ends prints its totals and nothing else, even when a file failed. A run
  // that could not start is left out, as only the end of its output is known here.
  if (c.batch && c.outcome != Outcome::CouldNotStart) {
    EXPECT_EQ(r.out, lastLine);
  }
}

// Three outcomes times two settings for each key give 12 rows. Only a failed file together with
// the strict key gives 2; the same failure without it gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ExitCodeTest,
    ::testing::Values(ExitCase{"NoFailures", Outcome::NoFailures, false, false, 0},
                      ExitCase{"NoFailuresStrict", Outcome::NoFailures, false, true, 0},
                      ExitCase{"NoFailuresBatch", Outcome::NoFailures, true, false, 0},
                      ExitCase{"NoFailuresBatchStrict", Outcome::NoFailures, true, true, 0},
                      ExitCase{"OneFailure", Outcome::OneFailure, false, false, 0},
                      ExitCase{"OneFailureStrict", Outcome::OneFailure, false, true, 2},
                      ExitCase{"OneFailureBatch", Outcome::OneFailure, true, false, 0},
                      ExitCase{"OneFailureBatchStrict", Outcome::OneFailure, true, true, 2},
                      ExitCase{"CouldNotStart", Outcome::CouldNotStart, false, false, 1},
                      ExitCase{"CouldNotStartStrict", Outcome::CouldNotStart, false, true, 1},
                      ExitCase{"CouldNotStartBatch", Outcome::CouldNotStart, true, false, 1},
                      ExitCase{"CouldNotStartBatchStrict", Outcome::CouldNotStart, true, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
