/*
 * Maps charset names to Windows code page numbers, whatever their letter case and with several
 * spellings for one page.
 */
#include <gtest/gtest.h>

#include "rtl/CodePages.h"

namespace {

TEST(CodePages, NamesAsDeclarationsAndLocalesSpellThem) {
  struct Case {
    const char* name;
    unsigned page;
  };
  // Zero means no known page: "windows-" lacks its number, "cp12x" has a letter after the digits,
  // and "ISO-8859-17" names no existing part.
  const Case cases[] = {
      {"windows-1251", 1251}, {"WINDOWS-1252", 1252},
      {"cp1251", 1251},       {"CP866", 866},
      {"IBM866", 866},        {"866", 866},
      {"koi8-r", 20866},      {"KOI8-U", 21866},
      {"ISO-8859-5", 28595},  {"iso8859-1", 28591},
      {"latin1", 28591},      {"UTF-8", 65001},
      {"utf8", 65001},        {"US-ASCII", 20127},
      {"ISO-8859-17", 0},     {"KOI8", 0},
      {"windows-", 0},        {"", 0},
      {"cp12x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(rtl::CodePageOfCharset(c.name), c.page) << c.name;
}

}  // namespace
