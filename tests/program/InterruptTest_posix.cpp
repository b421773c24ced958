// Ctrl-C or SIGTERM while a transformation runs: the transformation is asked
// to stop, and a run that has still not ended after the grace period (one
// long XPath expression, which is never interrupted) removes its temporary
// files and ends anyway. No sleeps: the signal is raised through the seam
// that sees each transformation start, the program runs in a child of the
// test, and an alarm is the watchdog.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "program/InterruptWatch.h"
#include "program/Program.h"
#include "support/TempDir.h"
#include "xmlsvc/XmlServices.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

std::atomic<int> signalToRaise{0};

void RaiseOnce() {
  if (int signal = signalToRaise.exchange(0)) ::raise(signal);
}

const char kHead[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
    " xmlns:str=\"http://exslt.org/strings\"><xsl:output method=\"text\"/>";

// Billions of instructions: a nested for-each over 50,000 tokens.
std::string EndlessInstructions() {
  return std::string(kHead) +
         "<xsl:template match=\"/\">"
         "<xsl:variable name=\"all\" select=\"str:tokenize(string(/n/@w), ' ')\"/>"
         "<xsl:for-each select=\"$all\"><xsl:for-each select=\"$all\">"
         "<xsl:if test=\". = 'never'\">x</xsl:if></xsl:for-each></xsl:for-each>"
         "</xsl:template></xsl:stylesheet>";
}

// One XPath expression of some 10^11 steps, in a global variable, which
// libxslt works out before it looks at the state.
std::string EndlessExpression() {
  return std::string(kHead) +
         "<xsl:variable name=\"v\" select=\"count(//e[count(//e[count(//e) &gt;= 0]) &gt;= 0])\"/>"
         "<xsl:template match=\"/\"><xsl:value-of select=\"$v\"/></xsl:template></xsl:stylesheet>";
}

std::string Source(bool endless) {
  std::string text = "<n w=\"";
  for (int i = 0; endless && i < 50000; ++i) text += "w ";
  text += "\">";
  for (int i = 0; endless && i < 5000; ++i) text += "<e/>";
  return text + "</n>";
}

// Runs the program in the child of a death test: it ends by itself once
// the transformations stop, or at the end of the grace period.
[[noreturn]] void RunChild(const TempDir& dir, int signal, const char* jobs,
                           std::chrono::milliseconds grace) {
  ::alarm(120);
  ::setenv("VELTRANE_JOBS", jobs, 1);
  program::InterruptWatch::SetDefaultGrace(grace);
  signalToRaise = signal;
  xmlsvc::SetTransformStartHook(RaiseOnce);
  std::_Exit(program::RunProgram({dir / "src/*.xml", "/t", dir / "s.xsl", "/b"}));
}

std::map<std::string, std::string> Files(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) files[e.path().filename().string()] = ReadFile(e.path().string());
  }
  return files;
}

TEST(Interrupt, ASignalEndsARunningTransformationAndLeavesNoTemporaryFile) {
  const auto kForever = std::chrono::hours(1);
  const auto kNoWait = std::chrono::milliseconds(0);
  const struct {
    const char* what;
    std::string stylesheet;
    std::chrono::milliseconds grace;  // an hour: only the stop can end the run
    bool endsByItself;
  } cases[] = {
      {"instructions, stopped", EndlessInstructions(), kForever, true},
      {"one expression, ended after the grace period", EndlessExpression(), kNoWait, false},
  };
  for (const auto& c : cases) {
    for (const char* jobs : {"1", "4"}) {
      for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(std::string(c.what) + ", jobs " + jobs + ", signal " + std::to_string(signal));
        TempDir dir;
        dir.Write("s.xsl", c.stylesheet);
        const std::string source = Source(true);
        dir.Write("src/a.xml", source);
        dir.Write("src/a.html", "old page");
        dir.Write("src/z.xml", "<n/>");
        dir.Write("src/.z.xml.~vtAbCdEf.bak", "a backup");
        EXPECT_EXIT(RunChild(dir, signal, jobs, c.grace), testing::ExitedWithCode(128 + signal), "");
        const auto files = Files(dir / "src");
        for (const auto& [name, content] : files) {
          EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        }
        EXPECT_EQ(files.at("a.xml"), source);
        EXPECT_EQ(files.at(".z.xml.~vtAbCdEf.bak"), "a backup");
        // Never a page from the endless transformation: cut off at once, the
        // run leaves the old page; stopped, the file fails, which may take
        // the old page away.
        if (!c.endsByItself || files.count("a.html")) {
          EXPECT_EQ(files.at("a.html"), "old page");
        }
        // One worker starts no file after the signal.
        if (std::string(jobs) == "1") {
          EXPECT_EQ(files.count("z.html"), 0u);
        }
      }
    }
  }
}

}  // namespace
