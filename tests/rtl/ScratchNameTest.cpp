/*
 * Checks how scratch names are built from a file's path and how they are told apart from ordinary
 * names later. Building and recognising must agree on the pattern, since cleanup decides by the
 * name alone.
 */
#include <gtest/gtest.h>

#include "rtl/ScratchName.h"
#include "support/PlatformFacts.h"

namespace {

TEST(ScratchName, TemplateSitsBesideTheFile) {
  using testsupport::Native;
  EXPECT_EQ(rtl::ScratchTemplate(Native("docs/a.xml")), Native("docs/.a.xml.~vtXXXXXX.tmp"));
  EXPECT_EQ(rtl::ScratchTemplate(Native("/a.xml")), Native("/.a.xml.~vtXXXXXX.tmp"));
  EXPECT_EQ(rtl::ScratchTemplate("a.xml"), ".a.xml.~vtXXXXXX.tmp");
  EXPECT_EQ(rtl::ScratchTemplate(Native("d/a.xml"), rtl::ScratchKind::Backup),
            Native("d/.a.xml.~vtXXXXXX.bak"));
}

TEST(ScratchName, RecognisesOnlyFilledTemplates) {
  struct Case {
    const char* name;
    bool scratch;
    bool temporary;
  };
  // "..hidden.~vt000000.tmp" passes because the original name is ".hidden" after the added dot.
  // The unfilled template passes too, as X is a letter like others. A backup is a scratch name but
  // not a temporary one, which keeps it from being cleared.
  const Case cases[] = {
      {".a.xml.~vtAb3xY9.tmp", true, true},
      {"..hidden.~vt000000.tmp", true, true},
      {".a.xml.~vtXXXXXX.tmp", true, true},
      {"a.xml.~vtAb3xY9.tmp", false, false},   // no leading dot
      {".~vtAb3xY9.tmp", false, false},        // no original name
      {".a.xml.~vtAb3xY.tmp", false, false},   // five characters
      {".a.xml.~vtAb3x-9.tmp", false, false},  // not a letter or digit
      {".a.xml.~vtAb3xY9.tmp2", false, false},
      {".a.xml.vtAb3xY9.tmp", false, false},
      {"a.xml", false, false},
      {".a.xml.~vtAb3xY9.bak", true, false},
      {".a.xml.~vtAb3xY9.ba", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rtl::IsScratchName(c.name), c.scratch) << c.name;
    EXPECT_EQ(rtl::IsTemporaryScratchName(c.name), c.temporary) << c.name;
  }
}

}  // namespace
