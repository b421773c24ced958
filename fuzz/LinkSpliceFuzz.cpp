// Writing the link into a file's own text: whenever the splice answers, its
// text parses to exactly the document that editing the parsed document gives.
// Any difference aborts with both serialisations.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "rtl/Charset.h"
#include "rtl/Utf8.h"
#include "support/SpliceOracle.h"
#include "xmlsvc/XmlServices.h"

namespace {

// The UTF-8 text as UTF-16 with a byte-order mark; nullopt for text that is
// not UTF-8.
std::optional<std::string> AsUtf16(std::string_view utf8, bool littleEndian) {
  std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  const auto unit = [&](char32_t u) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += littleEndian ? low : high;
    out += littleEndian ? high : low;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const rtl::Utf8Char c = rtl::DecodeUtf8(utf8, i);
    if (c.code >= rtl::kStrayByteBase) return std::nullopt;
    if (c.code >= 0x10000) {
      unit(0xD800 + ((c.code - 0x10000) >> 10));
      unit(0xDC00 + ((c.code - 0x10000) & 0x3FF));
    } else {
      unit(c.code);
    }
    i += c.length;
  }
  return out;
}

// The document in the encoding that `mode` picks: as given, UTF-16 of either
// byte order, or windows-1251 under its declaration.
std::optional<std::string> InEncoding(std::uint8_t mode, std::string_view doc) {
  switch (mode % 4) {
    case 1:
      return AsUtf16(doc, true);
    case 2:
      return AsUtf16(doc, false);
    case 3: {
      std::optional<std::string> bytes = rtl::EncodeUtf8As(doc, "windows-1251");
      if (!bytes) return std::nullopt;
      return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n" + *bytes;
    }
    default:
      return std::string(doc);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xmlsvc::InitializeXmlServices();
  return 0;
}

// Input: one byte that picks the encoding, the href, a NUL byte, the document
// (UTF-8 unless the first byte keeps it as given).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto pieces = fuzzing::SplitAtNul(fuzzing::AsText(data + 1, size - 1));
  if (pieces.size() < 2 || pieces[0].empty()) return 0;
  const std::string href(pieces[0]);
  const std::string_view rest = fuzzing::AsText(data + 1, size - 1).substr(href.size() + 1);
  std::optional<std::string> text = InEncoding(data[0], rest);
  if (!text) return 0;
  testsupport::SpliceCheck check = testsupport::SpliceBothWays(*text, href);
  if (check.edited && check.spliced && check.actual != check.expected) {
    std::fprintf(stderr, "spliced text parses to another document\n--- edited:\n%s\n--- spliced:\n%s\n",
                 check.expected.c_str(), check.actual.c_str());
    std::abort();
  }
  // The encoding changes nothing but the bytes: a document that names no
  // encoding is spliced in UTF-16 exactly as in UTF-8, and declined alike.
  const bool utf16 = data[0] % 4 == 1 || data[0] % 4 == 2;
  if (utf16 && rest.substr(0, 5) != "<?xml" && rest.substr(0, 3) != "\xEF\xBB\xBF") {
    testsupport::SpliceCheck inUtf8 = testsupport::SpliceBothWays(rest, href);
    if (inUtf8.edited && check.edited) {
      std::optional<std::string> expected;
      if (inUtf8.spliced) expected = AsUtf16(*inUtf8.spliced, data[0] % 4 == 1);
      if (expected != check.spliced) {
        std::fprintf(stderr, "the splice in UTF-16 differs from the one in UTF-8 (%s)\n",
                     inUtf8.spliced ? "UTF-8 answered" : "UTF-8 declined");
        std::abort();
      }
    }
  }
  return 0;
}
