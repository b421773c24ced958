// The raw command line of a Windows program, split by the program's rules.
#include <gtest/gtest.h>

#include "program/RawCommandLine.h"

namespace {

TEST(RawCommandLine, BlanksSeparateQuotesGroupAndAreDropped) {
  struct Case {
    std::string_view line;
    program::Arguments args;
  };
  const Case cases[] = {
      {"veltrane.exe", {}},
      {"veltrane.exe  a.xml\t/t\r\ns.xsl ", {"a.xml", "/t", "s.xsl"}},
      {"\"C:\\Program Files\\veltrane.exe\" \"C:\\My Docs\\*.xml\"", {"C:\\My Docs\\*.xml"}},
      {"v a\"b c\"d e", {"ab cd", "e"}},
      {"v \"\" a \"\" \"\"\"\" b", {"a", "b"}},     // "" standing alone is no argument
      {"v \"\"x", {"x"}},                           // quotes in front of an argument
      {"v \"a b", {"a b"}},                         // an unclosed quote runs to the end
      {"v \"", {}},                                 // and gives nothing when nothing follows
      {"v C:\\dir\\ \"\\\"", {"C:\\dir\\", "\\"}},  // a backslash escapes nothing
      {"v \"x\" \x01y", {"x", "y"}},                // control characters separate too
      {std::string_view("v a\0b", 5), {"a"}},       // the line ends at a NUL
      {"", {}},
      {"\"\" a", {}},  // the first argument, however written, is the program's name
  };
  for (const Case& c : cases) EXPECT_EQ(program::SplitCommandLine(c.line), c.args) << c.line;
}

TEST(RawCommandLine, TextOutsideAsciiPassesThrough) {
  EXPECT_EQ(program::SplitCommandLine("v \"Проект Ω\\*.xml\" 日本.xml"),
            (program::Arguments{"Проект Ω\\*.xml", "日本.xml"}));
}

}  // namespace
