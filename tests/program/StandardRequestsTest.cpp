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
// that waited for Enter would never end. --help starts as the /h screen
// does, then lists the keys that /h leaves out and what the keys alone do
// not tell.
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
  const std::string keysOfH = screen.out.substr(0, screen.out.size() - prompt.size());
  ASSERT_EQ(help.out.substr(0, keysOfH.size()), keysOfH);
  const std::string rest = help.out.substr(keysOfH.size());
  EXPECT_EQ(rest.rfind("/s - строгий режим: код завершения 2", 0), 0u) << rest;
  EXPECT_EQ(keysOfH.find("/s -"), std::string::npos);
  for (const char* told :
       {"/l действует только вместе с /t", "Папка /o должна существовать", "--help - ",
        "--version - ", "Код завершения: 0", "1 - запуск невозможен", "130 (143)",
        "LANGUAGE=en"}) {
    EXPECT_NE(rest.find(told), std::string::npos) << told;
  }
}

// Every key and every line of --help reaches English readers translated.
TEST(StandardRequests, HelpInEnglishDescribesEveryKey) {
  testsupport::RunOptions options;
  options.env = {"LANGUAGE=en", "LC_ALL=C.UTF-8"};
  auto help = RunVeltrane({"--help"}, options);
  EXPECT_EQ(help.exitCode, 0);
  for (const char* line : {"/h - show this help", "/t - the stylesheet", "/o - folder",
                           "/e - extension", "/l - add a link", "/b - run from a batch file",
                           "/s - strict mode: exit code 2", "/l works only together with /t",
                           "The /o folder must exist", "2 - with /s"}) {
    EXPECT_NE(help.out.find(line), std::string::npos) << line;
  }
  // Only ASCII: nothing was left untranslated.
  for (unsigned char c : help.out) ASSERT_LT(c, 0x80) << help.out;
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
