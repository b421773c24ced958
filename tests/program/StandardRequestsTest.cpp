// --help and --version: answered at once when they stand alone, and nothing
// else on the command line changes meaning.
#include <gtest/gtest.h>

#include "BuildConfig.h"
#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TerminalRun.h"
#include "xmlsvc/LibraryVersions.h"

namespace {

using testsupport::RunVeltrane;
using testsupport::RunVeltraneInTerminal;

// "a.b.c", each part a decimal number.
bool IsDottedVersion(const std::string& text) {
  int parts = 1;
  bool digits = false;
  for (char c : text) {
    if (c == '.' && digits) {
      ++parts;
      digits = false;
    } else if (c >= '0' && c <= '9') {
      digits = true;
    } else {
      return false;
    }
  }
  return digits && parts == 3;
}

// Input stays on an open terminal into which nothing is typed, so a program
// that waited for Enter would never end.
TEST(StandardRequests, HelpShowsTheHelpScreenWithoutWaiting) {
  if (testsupport::kPlatform.windows) GTEST_SKIP() << testsupport::kNeedsTerminal;
  auto help = RunVeltraneInTerminal({"--help"});
  ASSERT_TRUE(help.ended) << "--help waited for input";
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.terminal, "");

  auto screen = RunVeltrane({"/h"});  // closed input ends the wait at once
  const std::string prompt = "\nНажмите enter для продолжения работы\n";
  ASSERT_GT(screen.out.size(), prompt.size());
  ASSERT_EQ(screen.out.substr(screen.out.size() - prompt.size()), prompt);
  EXPECT_EQ(help.out, screen.out.substr(0, screen.out.size() - prompt.size()));
}

TEST(StandardRequests, VersionNamesTheProgramAndTheLibrariesItRunsOn) {
  std::string out;
  if (testsupport::kPlatform.windows) {
    // No terminal to hand it there; closed input and pipes instead.
    auto r = RunVeltrane({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    out = r.out;
  } else {
    auto r = RunVeltraneInTerminal({"--version"});
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.terminal, "");
    out = r.out;
  }
  const xmlsvc::LibraryVersions libraries = xmlsvc::RunningLibraryVersions();
  EXPECT_EQ(out,
            testsupport::Console(std::string("veltrane ") + buildconfig::kVersion + "\nlibxml2 " +
                                 libraries.libxml2 + "\nlibxslt " + libraries.libxslt + "\n"));
  for (const std::string& version :
       {std::string(buildconfig::kVersion), libraries.libxml2, libraries.libxslt}) {
    EXPECT_TRUE(IsDottedVersion(version)) << version;
  }
}

struct NotAlone {
  const char* name;
  std::vector<std::string> args;
  std::string firstLine;
};

class StandardRequestNotAlone : public testing::TestWithParam<NotAlone> {};

TEST_P(StandardRequestNotAlone, KeepsTheKeysMeaning) {
  auto r = RunVeltrane(GetParam().args);
  EXPECT_EQ(r.exitCode, 1);
  const std::string firstLine = testsupport::Console(GetParam().firstLine + "\n");
  EXPECT_EQ(r.out.substr(0, firstLine.size()), firstLine);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StandardRequestNotAlone,
    testing::Values(NotAlone{"BeforeASource",
                             {"--help", "./x/*.xml"},
                             "Exception: Неизвестный параметр ./x/*.xml"},
                    NotAlone{"AfterASource",
                             {"./x/*.xml", "--version"},
                             "Exception: Неизвестный параметр --version"},
                    NotAlone{"AsAKeyValue", {"/t", "--help"}, "Exception: Незадан исходный файл"}),
    [](const testing::TestParamInfo<NotAlone>& info) { return info.param.name; });

}  // namespace
