// A run on several workers is indistinguishable from a run on one: console
// bytes, exit code, pages and rewritten sources, failures included.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <map>

#include "support/PlatformFacts.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

// The label shows in the page which stylesheet made it: label A and unit u5 give "A:u5".
std::string Stylesheet(const std::string& label) {
  return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:output method=\"text\"/><xsl:template match=\"/\">" +
         label + ":<xsl:value-of select=\"namespace/@name\"/></xsl:template></xsl:stylesheet>";
}

// A tree of many small files: most convert, with two stylesheets taking
// turns; some are not XML, some name a missing or a broken stylesheet, and
// names repeat across folders so that pages collide under /o.
void MakeTree(const TempDir& dir) {
  dir.Write("src/a.xsl", Stylesheet("A"));
  dir.Write("src/b.xsl", Stylesheet("B"));
  // The root element is never closed, so this is not well-formed XML, and its prefix is not bound
  // to the XSLT namespace either.
  dir.Write("src/broken.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"x\">");
  for (int folder = 0; folder < 3; ++folder) {
    for (int i = 0; i < 40; ++i) {
      const std::string name = "u" + std::to_string(i % 30);
      std::string link = i % 2 ? "../a.xsl" : "../b.xsl";
      if (i % 11 == 5) link = "../missing.xsl";
      // Later conditions win over earlier ones. For i = 20 the link is set to the broken
      // stylesheet here, but 20 % 17 is 3, so the file ends up as text that is not XML.
      if (i % 13 == 7) link = "../broken.xsl";
      std::string text = "<?xml-stylesheet type=\"text/xsl\" href=\"" + link +
                         "\"?>\n<namespace name=\"" + name + "\"/>\n";
      if (i % 17 == 3) text = "not xml at all";
      // Unit names repeat after 30 files but file names do not: i = 0 gives u0-0.xml and i = 30
      // gives u0-30x.xml, both naming unit u0.
      dir.Write("src/f" + std::to_string(folder) + "/" + name + "-" + std::to_string(i) +
                    (i % 30 == i ? "" : "x") + ".xml",
                text);
      // The file is written four times in each folder and the last write, at i = 30, stays: a unit
      // u0 linked to b.xsl.
      if (i % 10 == 0) dir.Write("src/f" + std::to_string(folder) + "/same.xml", text);
    }
  }
  dir.MakeDir("out");
}

// Every file below `root` with its content.
std::map<std::string, std::string> Files(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) {
      // Paths relative to the root serve as keys, so that trees in two different temporary folders
      // can be compared.
      files[std::filesystem::relative(e.path(), root).string()] = ReadFile(e.path().string());
    }
  }
  return files;
}

struct RunOutcome {
  testsupport::RunResult result;
  std::map<std::string, std::string> files;
};

// Each call builds its own tree, because a run may rewrite its sources and the next one must start
// from the same bytes.
RunOutcome Convert(const std::vector<std::string>& args, const char* jobs) {
  TempDir dir;
  MakeTree(dir);
  testsupport::RunOptions options;
  options.workDir = dir.path();
  options.env = {std::string("VELTRANE_JOBS=") + jobs};
  std::vector<std::string> expanded;
  for (std::string a : args) {
    if (a.rfind("$D", 0) == 0) a = dir.path() + a.substr(2);
    expanded.push_back(a);
  }
  // Members in a braced list are initialised from left to right, so the files are read only after
  // the program has finished.
  RunOutcome run{testsupport::RunVeltrane(expanded, options), Files(dir.path())};
  // The folder's own name differs between the two runs.
  auto unname = [&](std::string& text) {
    for (std::size_t at; (at = text.find(dir.path())) != std::string::npos;) {
      text.replace(at, dir.path().size(), "$D");
    }
  };
  unname(run.result.out);
  unname(run.result.err);
  for (auto& [name, content] : run.files) unname(content);
  return run;
}

TEST(ParallelRun, ManyWorkersGiveTheBytesOfOne) {
  const std::vector<std::vector<std::string>> runs = {
      {"src/*.xml"},
      {"src/*.xml", "/o", "out"},
      {"src/*.xml", "/t", "$D/src/a.xsl", "/l", "/o", "out"},
      {"src/*.xml", "/t", "src/b.xsl", "/l", "/e", "."},
      {"src/*.xml", "/b"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(testing::PrintToString(args));
    RunOutcome one = Convert(args, "1");
    RunOutcome four = Convert(args, "4");
    EXPECT_EQ(one.result.exitCode, 0);
    // The tree holds 126 files before any conversion: 41 sources in each of three folders and
    // three stylesheets. The bound shows that the comparison below works on a real tree and not on
    // an empty map.
    EXPECT_GT(one.files.size(), 120u);
    EXPECT_EQ(four.result.out, one.result.out);
    EXPECT_EQ(four.result.err, one.result.err);
    EXPECT_EQ(four.result.exitCode, one.result.exitCode);
    // Equal counts together with the lookup of every name below mean that neither run has a file
    // which the other lacks.
    EXPECT_EQ(four.files.size(), one.files.size());
    for (const auto& [name, content] : one.files) {
      auto other = four.files.find(name);
      EXPECT_TRUE(other != four.files.end() && other->second == content) << name;
    }
  }
}

}  // namespace

namespace {

TEST(ParallelRun, AnInterruptEndsTheRunBetweenFilesLeavingNothingHalfDone) {
  if (testsupport::kPlatform.windows) {
    GTEST_SKIP() << "a test cannot send Ctrl-C to a program that has no console of its own";
  }
  for (const char* jobs : {"1", "4"}) {
    for (int signal : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(jobs) + " jobs, signal " + std::to_string(signal));
      TempDir dir;
      dir.Write("s.xsl", Stylesheet("p"));
      for (int i = 0; i < 400; ++i) {
        dir.Write("src/u" + std::to_string(1000 + i) + ".xml", "<namespace name=\"u\"/>");
      }
      testsupport::RunOptions options;
      options.workDir = dir.path();
      options.env = {std::string("VELTRANE_JOBS=") + jobs};
      options.signalAfterFirstLine = signal;
      dir.MakeDir("out");
      auto r =
          testsupport::RunVeltrane({"src/*.xml", "/t", dir / "s.xsl", "/l", "/o", "out"}, options);
      // The shell's convention for a program ended by a signal: 130 for SIGINT and 143 for
      // SIGTERM.
      EXPECT_EQ(r.exitCode, 128 + signal);
      EXPECT_EQ(r.out.find("Файлов:"), std::string::npos);  // no summary
      // Each source is whole, with or without its link, and nothing else
      // was left behind.
      int linked = 0;
      for (const auto& [name, content] : Files(dir / "src")) {
        // Numbering from 1000 gives every source the same shape, such as u1000.xml, so a temporary
        // file left beside the sources would fail here.
        ASSERT_TRUE(name.size() == 9 && name.rfind(".xml") == 5) << name;
        if (content != "<namespace name=\"u\"/>") {
          EXPECT_EQ(content, "<?xml-stylesheet type=\"text/xsl\" href=\"" + dir / "s.xsl" +
                                 "\"?>\n<namespace name=\"u\"/>");
          ++linked;
        }
      }
      // If all 400 sources were linked, the run would have reached its end and the signal would
      // have proved nothing.
      EXPECT_LT(linked, 400);
      for (const auto& [name, content] : Files(dir / "out")) {
        EXPECT_TRUE(name.size() == 10 && name.rfind(".html") == 5) << name;
        EXPECT_EQ(content, "p:u") << name;
      }
    }
  }
}

}  // namespace
