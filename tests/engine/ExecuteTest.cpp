// The batch run and the per-file pipeline, driven through the converter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/uMain.h"
#include "xmlsvc/XmlServices.h"
#include "rtl/Exceptions.h"
#include "support/PlatformFacts.h"
#include "support/TempDir.h"

namespace {

using engine::TGenerateHTML;
using testsupport::ReadFile;
using testsupport::TempDir;

// Writes the name attribute of the root element as plain text, so the page of Unit("a") is exactly
// "a" and a test can compare the whole file.
const char kStylesheet[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
    "<xsl:value-of select=\"namespace/@name\"/></xsl:template></xsl:stylesheet>";

// Builds the smallest source the stylesheet can use. A link goes in front as a processing
// instruction; without one the text is the root element alone, with no declaration and no line
// break.
std::string Unit(const std::string& name, const std::string& link = "") {
  std::string pi = link.empty() ? "" : "<?xml-stylesheet type=\"text/xsl\" href=\"" + link + "\"?>";
  return pi + "<namespace name=\"" + name + "\"/>";
}

// Keeps both kinds of event in one list, in the order they arrive: "source -> output" for a
// success and "file ! class: message" for an error.
struct Outcome {
  std::vector<std::string> lines;
  // The handlers hold a pointer to this object, so it must still exist whenever the converter
  // runs. The success handler leaves the continue flag untouched; the error handler sets it to
  // continueAfterError.
  void Wire(TGenerateHTML& g, bool continueAfterError = true) {
    g.OnFileProcessed = [this](TGenerateHTML&, const std::string& s, const std::string& d, bool&) {
      lines.push_back(s + " -> " + d);
    };
    g.OnError = [this, continueAfterError](TGenerateHTML&, const std::string& f,
                                           const std::string& c, const std::string& m, bool& go) {
      lines.push_back(f + " ! " + c + ": " + m);
      go = continueAfterError;
    };
  }
};

TEST(Execute, SharedStylesheetIsLoadedOnceAndReloadedOnlyWhenItsPathChanges) {
  TempDir dir;
  dir.Write("one/s.xsl", kStylesheet);
  dir.Write("two/s.xsl", kStylesheet);
  // All five links read "s.xsl" and resolve against the folder one, so they lead to a single path
  // and a single load.
  for (int i = 0; i < 5; ++i) dir.Write("one/u" + std::to_string(i) + ".xml", Unit("u", "s.xsl"));
  dir.Write("two/v.xml", Unit("v", "s.xsl"));
  TGenerateHTML g;
  g.Execute(dir / "one/*.xml", "", "", "", false);
  EXPECT_EQ(g.SuccessCount(), 5);
  EXPECT_EQ(g.StylesheetLoadCount(), 1);
  EXPECT_EQ(g.LoadedSchema(), dir / "one/s.xsl");
  // A second run over the same stylesheet reuses it; another folder's
  // stylesheet of the same name is another path.
  g.Execute(dir / "one/u0.xml", "", "", "", false);
  EXPECT_EQ(g.StylesheetLoadCount(), 1);
  g.Execute(dir / "*.xml", "", "", "", false);
  // The walk goes into both sub-folders, 5 files and 1 file. The success count starts over with
  // each run, or it would be 12 here, while the load count carries on from run to run.
  EXPECT_EQ(g.SuccessCount(), 6);
  EXPECT_EQ(g.StylesheetLoadCount(), 2);
}

TEST(Execute, NothingMatchedLeavesEverySettingAlone) {
  TempDir dir;
  dir.Write("s.xsl", kStylesheet);
  dir.Write("a.xml", Unit("a"));
  dir.MakeDir("out");
  TGenerateHTML g;
  // This run fills every setting, so that the empty run after it has something it could wrongly
  // overwrite.
  g.Execute(dir / "*.xml", dir / "s.xsl", dir / "out", "htm", true);
  EXPECT_EQ(g.FileCount(), 1);
  g.Execute(dir / "*.none", "", "", "txt", false);
  // The counters are cleared even when nothing matches; only the settings survive such a run.
  EXPECT_EQ(g.FileCount() + g.ProcessedCount() + g.SuccessCount() + g.ErrorCount(), 0);
  EXPECT_EQ(g.SchemaOverride(), dir / "s.xsl");
  EXPECT_EQ(g.OutputDir(), dir / "out");
  EXPECT_EQ(g.Extension(), "htm");
  EXPECT_TRUE(g.AddLink());
}

TEST(Execute, FailuresBeforeTheWalkStoreNothing) {
  TempDir dir;
  TGenerateHTML g;
  struct Case {
    std::string source, outputFolder, className, message;
  };
  // In order: an output folder that does not exist, a source folder that does not exist, a source
  // without a folder part, and a mask that cannot be parsed. The message for "missing/" names the
  // folder without its closing separator, and "*.xml" alone gives an empty name between the
  // quotes.
  const Case cases[] = {
      {dir / "*.xml", dir / "nodir", "Exception", "Нет папки " + (dir / "nodir")},
      {dir / "missing/", "", "EOSError", "Указанный путь \"" + (dir / "missing") + "\" не найден"},
      {"*.xml", "", "EOSError", "Указанный путь \"\" не найден"},
      {dir / "[]", "", "EMaskException", "'[]' is an invalid mask at (2)"},
  };
  // One converter serves all the cases, so a setting stored by a failed call would also show up in
  // the cases after it.
  for (const Case& c : cases) {
    try {
      g.Execute(c.source, "s.xsl", c.outputFolder, "htm", true);
      ADD_FAILURE() << c.source;
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.ClassName(), c.className);
      EXPECT_EQ(e.Message(), c.message);
    }
    // The call passed "s.xsl" and "htm", yet both settings still have their starting values: the
    // checks come before anything is stored.
    EXPECT_EQ(g.SchemaOverride(), "");
    EXPECT_EQ(g.Extension(), "html");
  }
}

TEST(Execute, WithoutErrorHandlerTheWalkEndsAtTheFirstFailure) {
  TempDir dir;
  dir.Write("a.xml", "broken");
  dir.Write("b.xml", Unit("b"));
  TGenerateHTML g;
  g.Execute(dir / "*.xml", "", "", "", false);
  // Files are counted before the first one is processed, so both are in the total although the run
  // ends after one. With no OnError handler nothing turns the continue flag on.
  EXPECT_EQ(g.FileCount(), 2);
  EXPECT_EQ(g.ProcessedCount(), 1);
  EXPECT_EQ(g.ErrorCount(), 1);
}

TEST(Execute, RaisingSuccessHandlerBecomesAnErrorForTheSameFile) {
  TempDir dir;
  dir.Write("s.xsl", kStylesheet);
  dir.Write("a.xml", Unit("a", "s.xsl"));
  TGenerateHTML g;
  Outcome outcome;
  outcome.Wire(g);
  // The recorder is copied before the handler is replaced, so the new handler can still log the
  // success line before it throws.
  auto record = g.OnFileProcessed;
  g.OnFileProcessed = [&](TGenerateHTML& s, const std::string& f, const std::string& d, bool& c) {
    record(s, f, d, c);
    throw rtl::EFOpenError("handler failed");
  };
  g.Execute(dir / "*.xml", "", "", "", false);
  EXPECT_EQ(outcome.lines, (std::vector<std::string>{dir / "a.xml -> " + (dir / "a.html"),
                                                     dir / "a.xml ! EFOpenError: handler failed"}));
  EXPECT_EQ(g.SuccessCount(), 1);
  EXPECT_EQ(g.ErrorCount(), 1);
  // Two for a single file: its success was counted before the handler ran, and the exception was
  // then counted as an error. ProcessedCount can therefore exceed FileCount.
  EXPECT_EQ(g.ProcessedCount(), 2);
}

TEST(Execute, RunStylesheetReplacesEachFilesOwnAndAddLinkRewritesBeforeTransforming) {
  TempDir dir;
  dir.Write("run.xsl", kStylesheet);
  // No own.xsl is ever written to the folder, so this file can succeed only if the stylesheet of
  // the run takes the place of its own link.
  dir.Write("src/a.xml", Unit("a", "own.xsl"));
  dir.Write("src/b.xml", Unit("b"));
  TGenerateHTML g;
  Outcome outcome;
  outcome.Wire(g);
  // The blanks around the stylesheet path and the dot before the extension are dropped, which is
  // why the page is src/a.txt and the link holds the bare path.
  g.Execute(dir / "src/*.xml", " " + dir.path() + "/run.xsl ", "", ".txt", true);
  EXPECT_EQ(g.SuccessCount(), 2) << ::testing::PrintToString(outcome.lines);
  EXPECT_EQ(ReadFile(dir / "src/a.txt"), "a");
  std::string link = "<?xml-stylesheet type=\"text/xsl\" href=\"" + dir.path() + "/run.xsl\"?>";
  EXPECT_NE(ReadFile(dir / "src/b.xml").find(link), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "src/a.xml").find("own.xsl"), std::string::npos);
}

}  // namespace

namespace {

TEST(Execute, ARunStoppedByItsHandlerLeavesNoTraceOfLaterFiles) {
  // A run with one worker and a run with four must give the same result, even though several
  // workers may have begun later files when the stop comes.
  for (int workers : {1, 4}) {
    SCOPED_TRACE(workers);
    TempDir dir;
    dir.Write("s.xsl", kStylesheet);
    // Starting at 10 keeps all names at two digits, u10 to u29, so that sorting by name gives the
    // order of the numbers.
    for (int i = 0; i < 20; ++i) dir.Write("src/u" + std::to_string(10 + i) + ".xml", Unit("u"));
    TGenerateHTML g;
    g.SetWorkerCount(workers);
    int seen = 0;
    std::vector<std::string> handled;
    g.OnFileProcessed = [&](TGenerateHTML&, const std::string& file, const std::string&, bool& go) {
      handled.push_back(file);
      // True for the first and second file and false for the third, which ends the run.
      go = ++seen < 3;
    };
    // With the link option on, a processed file leaves two marks, a page beside it and a changed
    // source, and the loop at the end checks both.
    g.Execute(dir / "src/*.xml", dir / "s.xsl", "", "", true);
    EXPECT_EQ(g.ProcessedCount(), 3);
    ASSERT_EQ(handled.size(), 3u);
    // Which three files come first is fixed only where the platform lists folders in sorted order;
    // elsewhere only their number is checked.
    if (testsupport::kPlatform.sortedListing) {
      EXPECT_EQ(handled, (std::vector<std::string>{dir / "src/u10.xml", dir / "src/u11.xml",
                                                   dir / "src/u12.xml"}));
    }
    // Exactly the files handled before the stop have pages and links, in
    // whatever order the file system lists them.
    for (int i = 0; i < 20; ++i) {
      const std::string unit = dir / ("src/u" + std::to_string(10 + i));
      const bool done = std::find(handled.begin(), handled.end(), unit + ".xml") != handled.end();
      EXPECT_EQ(testsupport::PathExists(unit + ".html"), done) << unit;
      EXPECT_EQ(ReadFile(unit + ".xml") == Unit("u"), !done) << unit;
    }
  }
}

}  // namespace

namespace {

TEST(Execute, ACountedFileThatIsGoneByItsTurnFailsAsMissing) {
  // The first file's report deletes a folder that comes later in walk
  // order: its files were counted, so each is reported, as missing.
  TempDir dir;
  dir.Write("s.xsl", kStylesheet);
  // The link climbs one level because it is resolved against the folder of the file, not against
  // the start folder.
  dir.Write("a/a.xml", Unit("a", "../s.xsl"));
  dir.Write("b/b1.xml", Unit("b1", "../s.xsl"));
  dir.Write("b/b2.xml", Unit("b2", "../s.xsl"));
  dir.Write("c/c.xml", Unit("c", "../s.xsl"));
  TGenerateHTML g;
  Outcome outcome;
  outcome.Wire(g);
  auto report = g.OnFileProcessed;
  g.OnFileProcessed = [&](TGenerateHTML& s, const std::string& f, const std::string& d, bool& c) {
    report(s, f, d, c);
    // Runs after every success. Once the folder is gone, remove_all finds nothing to delete and
    // does not fail, so the later calls do no harm.
    std::filesystem::remove_all(dir / "b");
  };
  g.Execute(dir / "*.xml", "", "", "", false);
  EXPECT_EQ(g.FileCount(), 4);
  // Each counted file ends in exactly one outcome, a success or an error, even if it vanished
  // after the count.
  EXPECT_EQ(g.SuccessCount() + g.ErrorCount(), g.FileCount());
  ASSERT_EQ(outcome.lines.size(), 4u);
  for (const char* gone : {"b/b1.xml", "b/b2.xml"}) {
    // The lines are looked up by file name, so the check does not depend on their position in the
    // list.
    const auto line = std::find_if(outcome.lines.begin(), outcome.lines.end(),
                                   [&](const std::string& l) { return l.starts_with(dir / gone); });
    ASSERT_NE(line, outcome.lines.end()) << gone;
    EXPECT_NE(line->find(" ! EFOpenError: Cannot open file"), std::string::npos) << *line;
  }
  // The error handler lets the run go on, so the file after the two missing ones still gets its
  // page.
  EXPECT_EQ(ReadFile(dir / "c/c.html"), "c");
}

}  // namespace
