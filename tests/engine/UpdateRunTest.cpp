// Update runs through the converter: which files a change rebuilds, which
// pages go, a run stopped midway, and that the pages always come out as a
// fresh full run makes them.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>

#include "engine/UpdateState.h"
#include "engine/uMain.h"
#include "rtl/FileStamp.h"
#include "rtl/Paths.h"
#include "rtl/ScratchName.h"
#include "support/TempDir.h"

namespace {

using engine::TGenerateHTML;
using testsupport::FsPath;
using testsupport::PathExists;
using testsupport::ReadFile;
using testsupport::TempDir;
using Names = std::set<std::string>;

// `a` reads the run's page list, `b` a shared file, `c` a file that is not
// there; all import one module, and each gives its name to a file of the
// run's own.
const char kStylesheet[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
    " xmlns:run=\"urn:veltrane:run\"><xsl:import href=\"m.xsl\"/>"
    "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
    "<xsl:value-of select=\"namespace/@name\"/><xsl:call-template name=\"tail\"/>"
    "<run:part file=\"all.txt\" head=\"veltrane:run-file&#10;\">"
    "<xsl:value-of select=\"namespace/@name\"/>;</run:part>"
    "<xsl:if test=\"namespace/@name='a'\"><xsl:value-of select=\"run:page-count()\"/></xsl:if>"
    "<xsl:if test=\"namespace/@name='b'\"><xsl:value-of select=\"document('shared.xml')\"/></xsl:if>"
    "<xsl:if test=\"namespace/@name='c'\"><xsl:value-of select=\"document('maybe.xml')\"/></xsl:if>"
    "</xsl:template></xsl:stylesheet>";
const char kModule[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:template name=\"tail\">!</xsl:template></xsl:stylesheet>";
const char kModuleTakingPages[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
    " xmlns:run=\"urn:veltrane:run\"><xsl:param name=\"run:pages\"/>"
    "<xsl:template name=\"tail\">!</xsl:template></xsl:stylesheet>";

// The module also makes a file of the run's own from what the pages gave.
std::string ModuleMakingAFile(const std::string& text) {
  return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
         " xmlns:run=\"urn:veltrane:run\"><xsl:param name=\"run:file\"/>"
         "<xsl:template name=\"tail\">!</xsl:template>"
         "<xsl:template match=\"/\" mode=\"run:files\"><run:file name=\"list.txt\"/></xsl:template>"
         "<xsl:template match=\"/\" mode=\"run:file\">veltrane:run-file " + text +
         "</xsl:template></xsl:stylesheet>";
}

// Each page also gives its name to a run file of its own.
std::string StylesheetGivingOwnFile() {
  std::string stylesheet = kStylesheet;
  const std::string own =
      "<run:part file=\"{namespace/@name}.txt\" head=\"veltrane:run-file&#10;\">"
      "<xsl:value-of select=\"namespace/@name\"/></run:part>";
  stylesheet.insert(stylesheet.find("<run:part"), own);
  return stylesheet;
}

std::string Unit(const std::string& name) {
  return "<?xml-stylesheet type=\"text/xsl\" href=\"../s.xsl\"?><namespace name=\"" + name +
         "\"/>";
}

void MakeTree(const TempDir& dir) {
  dir.Write("s.xsl", kStylesheet);
  dir.Write("m.xsl", kModule);
  dir.Write("shared.xml", "<x>one</x>");
  for (const char* name : {"a", "b", "c"}) dir.Write(std::string("src/") + name + ".xml", Unit(name));
  dir.MakeDir("out");
}

// A later modification time: the same content, touched.
void Touch(const std::string& path) {
  const auto p = FsPath(path);
  std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) + std::chrono::seconds(3));
}

struct Keys {
  std::string mask = "src/*.xml";
  std::string schema;  // relative to the tree, empty for none
  std::string out = "out";
  std::string ext;
  std::string build = "build 1";
};

// The default keys with one changed.
Keys With(std::string Keys::*key, std::string value) {
  Keys keys;
  keys.*key = std::move(value);
  return keys;
}

struct Seen {
  Names converted;  // by file name, failures included
  std::vector<std::string> failures;
  engine::UpdateOutcome outcome;
};

// Ends a run at once, as a kill would: nothing after it runs.
struct Killed {};

Seen Update(const TempDir& dir, int workers, const Keys& keys = {}, int killAfter = 0) {
  Seen run;
  TGenerateHTML g;
  g.SetWorkerCount(workers);
  g.SetUpdate(true, keys.build);
  int commits = 0;
  g.OnFileProcessed = [&](TGenerateHTML&, const std::string& source, const std::string&, bool&) {
    run.converted.insert(rtl::NamePart(source));
    if (++commits == killAfter) throw Killed();
  };
  g.OnError = [&](TGenerateHTML&, const std::string& source, const std::string&,
                  const std::string& message, bool& go) {
    run.converted.insert(rtl::NamePart(source));
    run.failures.push_back(message);
    go = true;
  };
  try {
    g.Execute(dir / keys.mask, keys.schema.empty() ? "" : dir / keys.schema, dir / keys.out,
              keys.ext, false);
  } catch (const Killed&) {
  }
  run.outcome = g.LastUpdate();
  return run;
}

// The pages in `out` are those of a fresh full run with the same keys, and
// so is the run's own file.
void ExpectPagesAsFullRun(const TempDir& dir, const Keys& keys) {
  const std::string fresh = "fresh" + keys.out;
  dir.MakeDir(fresh);
  TGenerateHTML g;
  g.Execute(dir / keys.mask, keys.schema.empty() ? "" : dir / keys.schema, dir / fresh, keys.ext,
            false);
  for (const auto& entry : std::filesystem::directory_iterator(FsPath(dir / fresh))) {
    const std::string name = testsupport::Utf8(entry.path().filename());
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(dir / (keys.out + "/" + name)), ReadFile(dir / (fresh + "/" + name)));
  }
}

struct Change {
  const char* name;
  std::function<void(const TempDir&)> before;  // before the first run
  std::function<void(const TempDir&)> change;  // between the runs
  Keys second;                                 // the keys of the second run
  Names rebuilt;
  Names removed;  // pages, by file name
  bool fullRun = false;
  Names failing = {};  // converted again by every run: they fail
};

void PrintTo(const Change& change, std::ostream* out) {
  *out << change.name;
}

void Nothing(const TempDir&) {}

const Change kChanges[] = {
    {"nothing", Nothing, Nothing, {}, {}, {}},
    {"content", Nothing, [](const TempDir& d) { d.Write("src/b.xml", Unit("B")); }, {}, {"b.xml"}, {}},
    {"touched", Nothing, [](const TempDir& d) { Touch(d / "src/b.xml"); }, {}, {"b.xml"}, {}},
    {"stylesheet", Nothing, [](const TempDir& d) { Touch(d / "s.xsl"); }, {},
     {"a.xml", "b.xml", "c.xml"}, {}},
    {"module", Nothing, [](const TempDir& d) { d.Write("m.xsl", kModule); }, {},
     {"a.xml", "b.xml", "c.xml"}, {}},
    {"module that makes a run file", [](const TempDir& d) { d.Write("m.xsl", ModuleMakingAFile("one")); },
     [](const TempDir& d) { d.Write("m.xsl", ModuleMakingAFile("two")); }, {},
     {"a.xml", "b.xml", "c.xml"}, {}},
    {"read file", Nothing, [](const TempDir& d) { d.Write("shared.xml", "<x>two</x>"); }, {},
     {"b.xml"}, {}},
    {"missing read file appears", Nothing, [](const TempDir& d) { d.Write("maybe.xml", "<y/>"); },
     {}, {"c.xml"}, {}},
    {"unit added", Nothing, [](const TempDir& d) { d.Write("src/d.xml", Unit("d")); }, {},
     {"a.xml", "d.xml"}, {}},
    {"unit added, page list taken by every page",
     [](const TempDir& d) { d.Write("m.xsl", kModuleTakingPages); },
     [](const TempDir& d) { d.Write("src/d.xml", Unit("d")); }, {},
     {"a.xml", "b.xml", "c.xml", "d.xml"}, {}},
    {"unit removed", Nothing,
     [](const TempDir& d) { std::filesystem::remove(FsPath(d / "src/c.xml")); }, {}, {"a.xml"},
     {"c.html"}},
    {"unit removed, the run file that it alone gave goes",
     [](const TempDir& d) { d.Write("s.xsl", StylesheetGivingOwnFile()); },
     [](const TempDir& d) { std::filesystem::remove(FsPath(d / "src/c.xml")); }, {}, {"a.xml"},
     {"c.html", "c.txt"}},
    {"unit removed, the run file that it alone gave edited",
     [](const TempDir& d) { d.Write("s.xsl", StylesheetGivingOwnFile()); },
     [](const TempDir& d) {
       std::filesystem::remove(FsPath(d / "src/c.xml"));
       d.Write("out/c.txt", "veltrane:run-file\nmine");
     },
     {}, {"a.xml"}, {"c.html"}},
    {"unit removed, its page edited", Nothing,
     [](const TempDir& d) {
       std::filesystem::remove(FsPath(d / "src/c.xml"));
       d.Write("out/c.html", "mine");
     },
     {}, {"a.xml"}, {}},
    {"narrower mask", Nothing,
     [](const TempDir& d) { std::filesystem::remove(FsPath(d / "src/c.xml")); },
     With(&Keys::mask, "src/a*.xml"), {"a.xml"}, {}, true},
    {"one file", Nothing, Nothing, With(&Keys::mask, "src/b.xml"), {"b.xml"}, {}, true},
    {"page deleted", Nothing,
     [](const TempDir& d) { std::filesystem::remove(FsPath(d / "out/b.html")); }, {}, {"b.xml"},
     {}},
    {"page edited", Nothing, [](const TempDir& d) { d.Write("out/b.html", "mine"); }, {},
     {"b.xml"}, {}},
    {"failed file mended", [](const TempDir& d) { d.Write("src/e.xml", "<broken"); },
     [](const TempDir& d) { d.Write("src/e.xml", Unit("e")); }, {}, {"a.xml", "e.xml"}, {}},
    {"other /o", Nothing, [](const TempDir& d) { d.MakeDir("out2"); }, With(&Keys::out, "out2"),
     {"a.xml", "b.xml", "c.xml"}, {}, true},
    {"other /e", Nothing, Nothing, With(&Keys::ext, "htm"), {"a.xml", "b.xml", "c.xml"}, {}, true},
    {"other /t", Nothing, Nothing, With(&Keys::schema, "s.xsl"), {"a.xml", "b.xml", "c.xml"}, {}, true},
    {"other version", Nothing, Nothing, With(&Keys::build, "build 2"), {"a.xml", "b.xml", "c.xml"}, {},
     true},
    {"broken unit left out of the page list",
     [](const TempDir& d) { d.Write("src/e.xml", "<broken"); }, Nothing, {}, {"e.xml"}, {}, false,
     {"e.xml"}},
    {"broken unit, another mended",
     [](const TempDir& d) {
       d.Write("src/e.xml", "<broken");
       d.Write("src/f.xml", "<broken");
     },
     [](const TempDir& d) { d.Write("src/f.xml", Unit("f")); }, {}, {"a.xml", "e.xml", "f.xml"}, {},
     false, {"e.xml"}},
    {"run file deleted", Nothing,
     [](const TempDir& d) { std::filesystem::remove(FsPath(d / "out/all.txt")); }, {}, {}, {}},
    {"run file edited", Nothing,
     [](const TempDir& d) { d.Write("out/all.txt", "veltrane:run-file\nmine"); }, {}, {}, {}},
    {"every unit removed", Nothing,
     [](const TempDir& d) {
       for (const char* name : {"a", "b", "c"}) {
         std::filesystem::remove(FsPath(d / (std::string("src/") + name + ".xml")));
       }
     },
     {}, {}, {"a.html", "b.html", "c.html", "all.txt"}},
    {"parts file cut short, a unit changed", Nothing,
     [](const TempDir& d) {
       const std::string parts = d / (std::string("out/") + rtl::kPartsFileName);
       std::filesystem::resize_file(FsPath(parts), 40);
       d.Write("src/b.xml", Unit("B"));
     },
     {}, {"a.xml", "b.xml", "c.xml"}, {}},
    {"parts file damaged", Nothing,
     [](const TempDir& d) { d.Write(std::string("out/") + rtl::kPartsFileName, "garbage"); }, {},
     {"a.xml", "b.xml", "c.xml"}, {}, true},
    {"state damaged", Nothing,
     [](const TempDir& d) { d.Write(std::string("out/") + rtl::kStateFileName, "garbage"); }, {},
     {"a.xml", "b.xml", "c.xml"}, {}, true},
};

class UpdateChange : public testing::TestWithParam<Change> {};

TEST_P(UpdateChange, RebuildsExactlyWhatItTouched) {
  const Change& change = GetParam();
  for (int workers : {1, 3}) {
    SCOPED_TRACE(workers);
    TempDir dir;
    MakeTree(dir);
    change.before(dir);
    const Seen first = Update(dir, workers);
    EXPECT_FALSE(first.outcome.fullRunReason.empty());
    EXPECT_EQ(first.outcome.upToDate, 0);
    change.change(dir);
    const Seen second = Update(dir, workers, change.second);
    EXPECT_EQ(second.converted, change.rebuilt);
    Names removed;
    for (const std::string& page : second.outcome.removed) removed.insert(rtl::NamePart(page));
    EXPECT_EQ(removed, change.removed);
    for (const std::string& page : change.removed) EXPECT_FALSE(PathExists(dir / ("out/" + page)));
    EXPECT_EQ(!second.outcome.fullRunReason.empty(), change.fullRun);
    EXPECT_EQ(second.outcome.notSaved, "");
    ExpectPagesAsFullRun(dir, change.second);
    // And then nothing is left to do, and nothing is written.
    const std::string state = dir / (change.second.out + "/" + rtl::kStateFileName);
    const auto stamp = rtl::StampOf(state);
    const Seen third = Update(dir, workers, change.second);
    EXPECT_EQ(third.converted, change.failing);
    EXPECT_EQ(rtl::StampOf(state), stamp);
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, UpdateChange, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

TEST(UpdateRun, NoPageReplacesAFileThatOnlyAnUpToDatePageRead) {
  for (int workers : {1, 3}) {
    SCOPED_TRACE(workers);
    TempDir dir;
    MakeTree(dir);
    // b reads a file among the pages; a new unit's page would replace it.
    std::string stylesheet = kStylesheet;
    stylesheet.replace(stylesheet.find("shared.xml"), 10, "out/shared.xml");
    dir.Write("s.xsl", stylesheet);
    dir.Write("out/shared.xml", "<x>mine</x>");
    const Keys keys = With(&Keys::ext, "xml");
    Update(dir, workers, keys);
    dir.Write("src/shared.xml", Unit("shared"));
    const Seen second = Update(dir, workers, keys);
    EXPECT_EQ(second.converted, (Names{"a.xml", "shared.xml"}));
    ASSERT_EQ(second.failures.size(), 1u);
    EXPECT_NE(second.failures[0].find("b.xml"), std::string::npos) << second.failures[0];
    EXPECT_EQ(ReadFile(dir / "out/shared.xml"), "<x>mine</x>");
  }
}

// The state file lies in the output folder, where others may write: a record
// appended there removes nothing but a page that this run would make from
// a source that this walk could report.
TEST(UpdateRun, AForgedRecordRemovesNoOtherFile) {
  TempDir dir;
  MakeTree(dir);
  Update(dir, 1);
  dir.Write("mine.html", "mine");
  dir.Write("out/mine.html", "mine too");
  dir.Write("out/gone.html", "a page");
  struct Forged {
    const char* source;
    const char* page;
  };
  const Forged forged[] = {
      {"src/other.xml", "mine.html"},            // a page outside the output folder
      {"elsewhere/mine.xml", "out/mine.html"},   // a source outside the walk
      {"src/../mine.xml", "out/mine.html"},      // a step up out of the walk
      {"src/mine.txt", "out/mine.html"},         // a name the mask does not match
      {"src/gone.xml", "out/gone.html"},         // the one that may go
  };
  std::string records;
  for (const Forged& f : forged) {
    engine::UpdateRecord record;
    record.source = dir / f.source;
    record.page = dir / f.page;
    record.pageStamp = rtl::StampOf(record.page);
    ASSERT_TRUE(record.pageStamp) << f.page;
    records += engine::EncodeRecord(record);
  }
  dir.Write("out/.veltrane-state", ReadFile(dir / "out/.veltrane-state") + records);
  const Seen second = Update(dir, 1);
  EXPECT_EQ(second.outcome.removed, std::vector<std::string>{dir / "out/gone.html"});
  EXPECT_EQ(ReadFile(dir / "mine.html"), "mine");
  EXPECT_EQ(ReadFile(dir / "out/mine.html"), "mine too");
}

TEST(UpdateRun, ARunStoppedAfterItsKthCommitLeavesTheRestToTheNext) {
  for (int workers : {1, 3}) {
    for (int k : {1, 3}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, stopped after " + std::to_string(k));
      TempDir dir;
      MakeTree(dir);
      for (const char* name : {"d", "e", "f"}) dir.Write(std::string("src/") + name + ".xml", Unit(name));
      const Names all{"a.xml", "b.xml", "c.xml", "d.xml", "e.xml", "f.xml"};
      const Seen stopped = Update(dir, workers, {}, k);
      ASSERT_EQ(stopped.converted.size(), static_cast<std::size_t>(k));
      Names rest;
      for (const std::string& name : all) {
        if (!stopped.converted.count(name)) rest.insert(name);
      }
      EXPECT_EQ(Update(dir, workers).converted, rest);
      EXPECT_EQ(Update(dir, workers).converted, Names{});
      ExpectPagesAsFullRun(dir, {});
    }
  }
}

}  // namespace

namespace {

// Each run appends what its converted pages gave; the parts file is written
// anew before what no record points at outgrows the rest, and the run files
// still come out as a full run makes them.
TEST(UpdateRun, ThePartsFileStaysWithinTwiceWhatItsRecordsPointAt) {
  TempDir dir;
  MakeTree(dir);
  Update(dir, 1);
  const std::string parts = dir / (std::string("out/") + rtl::kPartsFileName);
  std::uintmax_t largest = 0;
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    dir.Write("src/b.xml", Unit("b" + std::string(8000, static_cast<char>('a' + i % 26))));
    EXPECT_EQ(Update(dir, 1).converted, Names{"b.xml"});
    largest = std::max(largest, std::filesystem::file_size(FsPath(parts)));
  }
  // Three pages of at most 8 KB each, and the slack of 64 KB.
  EXPECT_LT(largest, 2u * (3u * 8300u + 64u * 1024u) + 8300u);
  ExpectPagesAsFullRun(dir, {});
  EXPECT_EQ(Update(dir, 1).converted, Names{});
}

}  // namespace
