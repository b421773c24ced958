// The converter object: settings, change notification, counters and events.
#include <gtest/gtest.h>

#include "engine/uMain.h"
#include "xmlsvc/XmlServices.h"

namespace {

using engine::TGenerateHTML;

// Counts the changes that reach DoChange.
class CountingConverter : public TGenerateHTML {
 public:
  // Starts at zero and is never reset, so each test compares running totals of notifications, not
  // differences.
  int changes = 0;
  void DoChange() override { ++changes; }
};

TEST(Converter, StartsWithHtmlAndEverythingElseEmpty) {
  TGenerateHTML g;
  EXPECT_EQ(g.Extension(), "html");
  EXPECT_EQ(g.Schema(), "");
  EXPECT_EQ(g.OutputDir(), "");
  EXPECT_EQ(g.SourceFile(), "");
  EXPECT_FALSE(g.AddLink());
  // One sum covers all four counters; that is enough because a counter does not go below zero.
  EXPECT_EQ(g.FileCount() + g.ProcessedCount() + g.ErrorCount() + g.SuccessCount(), 0);
  EXPECT_FALSE(g.OnFileProcessed);
  EXPECT_FALSE(g.OnError);
  g.ClearStylesheet();  // nothing loaded: only the key is emptied
  EXPECT_EQ(g.LoadedSchema(), "");
}

// Order matters: " .xml " is trimmed to ".xml" and then loses its dot, while ". htm" has no outer
// blank to trim, so the blank uncovered by dropping the dot stays.
TEST(Converter, SetExtensionTrimsThenDropsLeadingDots) {
  struct Case {
    std::string value, stored;
  };
  const Case cases[] = {
      {".html", "html"}, {"..htm", "htm"},
      {" .xml ", "xml"}, {". htm", " htm"},  // the blank after the dot stays
      {".", ""},         {"tar.gz", "tar.gz"},
  };
  for (const Case& c : cases) {
    TGenerateHTML g;
    g.SetExtension(c.value);
    EXPECT_EQ(g.Extension(), c.stored) << '"' << c.value << '"';
  }
}

TEST(Converter, SettersNoteAChangeOnlyWhenTheValueDiffers) {
  CountingConverter g;
  // Trimmed before it is compared, " html " equals the starting value "html", so no change is
  // noted.
  g.SetExtension(" html ");
  EXPECT_EQ(g.changes, 0);
  g.SetExtension("HTML");  // byte for byte, case-sensitive
  EXPECT_EQ(g.Extension(), "HTML");
  EXPECT_EQ(g.changes, 1);
  g.SetOutputDir("  /out \t");
  EXPECT_EQ(g.OutputDir(), "/out");
  // The same folder without its blanks equals the stored value, so the count stays at 2: one for
  // "HTML" and one for the first folder.
  g.SetOutputDir("/out");
  EXPECT_EQ(g.changes, 2);
  // False is already the starting value and the second true repeats the first, so these three
  // calls add one change, from 2 to 3.
  g.SetAddLink(false);
  g.SetAddLink(true);
  g.SetAddLink(true);
  EXPECT_EQ(g.changes, 3);
  g.SetSchema(" a.xsl ");
  g.SetSourceFile("\ta.xml");
  EXPECT_EQ(g.Schema(), "a.xsl");
  EXPECT_EQ(g.SourceFile(), "a.xml");
  EXPECT_EQ(g.changes, 5);
}

TEST(Converter, ChangesInsideBracketsReachDoChangeOnceAtTheOutermostEnd) {
  CountingConverter g;
  g.BeginUpdate();
  g.BeginUpdate();
  g.SetSchema("a.xsl");
  g.SetOutputDir("/out");
  // This closes only the inner bracket. Both edits stay pending until the depth is back to zero,
  // and then they arrive as a single DoChange call.
  g.EndUpdate();
  EXPECT_EQ(g.changes, 0);
  EXPECT_TRUE(g.ChangePending());
  g.EndUpdate();
  EXPECT_EQ(g.changes, 1);
  EXPECT_FALSE(g.ChangePending());
  g.EndUpdate();  // no bracket open: nothing happens
  EXPECT_EQ(g.UpdateCount(), 0);
  EXPECT_EQ(g.changes, 1);
}

TEST(Converter, EventsCountBeforeTheHandlerAndLetItDecide) {
  TGenerateHTML g;
  bool cont = false;
  g.DoError("a.xml", "Exception", "boom", cont);  // no handler: Continue stays
  EXPECT_FALSE(cont);
  EXPECT_EQ(g.ErrorCount(), 1);
  // The flag now starts at the opposite value, which shows that a missing handler leaves it as it
  // was and does not set a fixed answer.
  cont = true;
  g.DoFileProcessed("a.xml", "a.html", cont);
  EXPECT_TRUE(cont);
  EXPECT_EQ(g.SuccessCount(), 1);

  std::string seen;
  g.OnError = [&](TGenerateHTML& sender, const std::string& file, const std::string& cls,
                  const std::string& message, bool& c) {
    // Reading the counter inside the handler gives 2, the earlier error and this one, because the
    // count goes up before the handler is called.
    seen = file + "|" + cls + "|" + message + "|" + std::to_string(sender.ErrorCount());
    c = true;
  };
  cont = false;
  g.DoError("b.xml", "EFOpenError", "gone", cont);
  EXPECT_EQ(seen, "b.xml|EFOpenError|gone|2");
  EXPECT_TRUE(cont);

  g.OnFileProcessed = [](TGenerateHTML&, const std::string&, const std::string&, bool& c) {
    c = false;
  };
  cont = true;
  g.DoFileProcessed("c.xml", "", cont);
  EXPECT_FALSE(cont);
  EXPECT_EQ(g.SuccessCount(), 2);
}

}  // namespace
