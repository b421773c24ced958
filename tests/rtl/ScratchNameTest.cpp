#include <gtest/gtest.h>

#include "rtl/ScratchName.h"

namespace {

TEST(ScratchName, TemplateSitsBesideTheFile) {
  EXPECT_EQ(rtl::ScratchTemplate("docs/a.xml"), "docs/.a.xml.~vtXXXXXX.tmp");
  EXPECT_EQ(rtl::ScratchTemplate("/a.xml"), "/.a.xml.~vtXXXXXX.tmp");
  EXPECT_EQ(rtl::ScratchTemplate("a.xml"), ".a.xml.~vtXXXXXX.tmp");
}

TEST(ScratchName, RecognisesOnlyFilledTemplates) {
  struct Case {
    const char* name;
    bool scratch;
  };
  const Case cases[] = {
      {".a.xml.~vtAb3xY9.tmp", true},
      {"..hidden.~vt000000.tmp", true},
      {".a.xml.~vtXXXXXX.tmp", true},
      {"a.xml.~vtAb3xY9.tmp", false},   // no leading dot
      {".~vtAb3xY9.tmp", false},        // no original name
      {".a.xml.~vtAb3xY.tmp", false},   // five characters
      {".a.xml.~vtAb3x-9.tmp", false},  // not a mkstemp character
      {".a.xml.~vtAb3xY9.tmp2", false},
      {".a.xml.vtAb3xY9.tmp", false},
      {"a.xml", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(rtl::IsScratchName(c.name), c.scratch) << c.name;
}

}  // namespace
