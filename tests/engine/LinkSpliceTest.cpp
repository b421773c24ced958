// Writing the link into a file's own text, in the file's own encoding: the
// exact bytes, and the document they parse to compared with the edited
// document.
#include <gtest/gtest.h>

#include <optional>

#include "support/SpliceOracle.h"

namespace {

// Lays out each code unit as two bytes: U+0414 becomes 14 04 in little-endian order and 04 14 in
// big-endian. A character beyond U+FFFF arrives as a surrogate pair, whose two units keep their
// order either way, so U+1F600 in big-endian is D8 3D DE 00.
std::string Utf16(std::u16string_view text, bool littleEndian, bool bom = true) {
  std::string bytes;
  // Neither mark contains a zero byte, so assigning from a plain literal keeps both bytes. Zero
  // bytes of the text survive because they are appended one char at a time.
  if (bom) bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += littleEndian ? low : high;
    bytes += littleEndian ? high : low;
  }
  return bytes;
}

// This shorthand and the next include the byte order mark; the case without one calls Utf16
// directly.
std::string Le(std::u16string_view text) {
  return Utf16(text, true);
}
std::string Be(std::u16string_view text) {
  return Utf16(text, false);
}

// One row of the table. `text` holds the file's bytes in its own encoding, while `href` is UTF-8
// whatever that encoding is. `name` becomes part of the test's name, so it must be unique and made
// of letters, digits or underscores.
struct EncodingCase {
  const char* name;
  std::string text;
  std::string href;
  std::optional<std::string> expected;  // nullopt: left to a full save
};

class LinkSpliceTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(LinkSpliceTest, WritesTheLinkInTheFilesOwnEncoding) {
  const EncodingCase& c = GetParam();
  testsupport::SpliceCheck check = testsupport::SpliceBothWays(c.text, c.href);
  ASSERT_TRUE(check.edited);
  // Compares two optionals: a nullopt row passes when no splice was made, and another row needs
  // the exact bytes.
  EXPECT_EQ(check.spliced, c.expected);
  if (check.spliced) {
    EXPECT_EQ(check.actual, check.expected);
  }
}

const std::string kDecl1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n";
// F1 F5 E5 EC FB is "схемы" in windows-1251, one byte a letter. The case passes the same word as
// UTF-8, so a link written without conversion fails the comparison.
const std::string kLink1251 =
    "<?xml-stylesheet type=\"text/xsl\" href=\"\xF1\xF5\xE5\xEC\xFB/doc.xsl\"?>\n";

// The expected bytes also fix the link's place and line breaks. It goes before the root, after any
// declaration, comment or DOCTYPE there, and takes "\r\n" in a file that uses it, "\n" in a file
// without breaks. An old link leaves with its indentation, trailing blanks and break, even from
// behind the root. In the internal subset, the "]>" inside the comment must not pass for the end
// of the DOCTYPE.
INSTANTIATE_TEST_SUITE_P(
    LinkSplice, LinkSpliceTest,
    ::testing::Values(
        EncodingCase{"Utf8WithByteOrderMark",
                     "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<r>Да</r>\r\n",
                     "схемы/doc.xsl",
                     "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                     "<?xml-stylesheet type=\"text/xsl\" href=\"схемы/doc.xsl\"?>\r\n"
                     "<r>Да</r>\r\n"},
        EncodingCase{"Utf8IndentedOldLinkLeavesWithItsLine",
                     "<?xml version=\"1.0\"?>\n"
                     "  <?xml-stylesheet type=\"text/xsl\" href=\"old.xsl\"?>  \n  <r/>\n",
                     "s.xsl",
                     "<?xml version=\"1.0\"?>\n"
                     "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>\n  <r/>\n"},
        EncodingCase{"Windows1251",
                     kDecl1251 + "<!-- \xC4\xE0 -->\n" +
                         "\t<?xml-stylesheet type=\"text/xsl\" href=\"old.xsl\"?>\n<r>\xC4\xE0</r>\n",
                     "схемы/doc.xsl",
                     kDecl1251 + "<!-- \xC4\xE0 -->\n" + kLink1251 + "<r>\xC4\xE0</r>\n"},
        EncodingCase{"Windows1251LacksTheCharacter", kDecl1251 + "<r>\xC4\xE0</r>\n", "日本.xsl",
                     std::nullopt},
        EncodingCase{"Utf16LittleEndian",
                     Le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<r>Да</r>\r\n"),
                     "схемы/doc.xsl",
                     Le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
                        u"<?xml-stylesheet type=\"text/xsl\" href=\"схемы/doc.xsl\"?>\r\n"
                        u"<r>Да</r>\r\n")},
        EncodingCase{"Utf16BigEndianOldLinkAfterTheRoot",
                     Be(u"<r>Да</r>\n\t<?xml-stylesheet type='text/xsl' href='old'?>\n"),
                     "docs/\U0001F600.xsl",
                     Be(u"<?xml-stylesheet type=\"text/xsl\" href=\"docs/\U0001F600.xsl\"?>\n"
                        u"<r>Да</r>\n")},
        EncodingCase{"Utf16WithoutByteOrderMark",
                     Utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>", true, false),
                     "s.xsl",
                     Utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                           u"<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>\n<r/>",
                           true, false)},
        EncodingCase{"ShortUtf16", Le(u"<r/>"), "s.xsl",
                     Le(u"<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>\n<r/>")},
        EncodingCase{"MultiByteLegacySet",
                     "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<r>\x93\xfa</r>\n", "s.xsl",
                     std::nullopt},
        EncodingCase{"TabInThePathWouldNotReadBack", "<r/>", "a\tb.xsl", std::nullopt},
        // A comment whose text starts with '-': its "<!--" and the "->" after
        // it make no end.
        EncodingCase{"CommentOpeningWithADashBeforeTheRoot", "<!--->--><r/>\n", "s.xsl",
                     "<!--->-->\n<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>\n<r/>\n"},
        EncodingCase{"CommentOpeningWithADashInTheInternalSubset",
                     "<!DOCTYPE r [\n<!--->]>-->\n]>\n<r/>\n", "s.xsl",
                     "<!DOCTYPE r [\n<!--->]>-->\n]>\n"
                     "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>\n<r/>\n"},
        EncodingCase{"CommentOpeningWithADashInTheRoot", "<r><!---><s>--></r>\n", "s.xsl",
                     "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>\n<r><!---><s>--></r>\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
