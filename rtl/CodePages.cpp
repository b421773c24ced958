/*
 * Resolves a name in upper case by the fixed table first, then as an ISO 8859 part, then as a
 * prefix with a page number, and last as a bare number.
 */
#include "rtl/CodePages.h"

#include <charconv>
#include <string>

#include "rtl/Text.h"

namespace rtl {

namespace {

struct NamedPage {
  std::string_view name;
  unsigned page;
};

constexpr NamedPage kNamed[] = {
    {"UTF-8", 65001},       {"UTF8", 65001},           {"US-ASCII", 20127}, {"ASCII", 20127},
    {"KOI8-R", 20866},      {"KOI8-U", 21866},         {"LATIN1", 28591},   {"LATIN-1", 28591},
    {"MACCYRILLIC", 10007}, {"X-MAC-CYRILLIC", 10007},
};

// A decimal number that is the whole of `text`, or 0.
unsigned Number(std::string_view text) {
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The digits must reach the end: "1251" gives 1251, while "1251X", an empty text or an
  // overflowing number gives 0.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

unsigned CodePageOfCharset(std::string_view charset) {
  std::string name;
  for (char c : charset) name += AsciiUpper(c);
  for (const NamedPage& n : kNamed) {
    if (name == n.name) return n.page;
  }
  std::string_view s(name);
  for (std::string_view prefix : {"ISO-8859-", "ISO8859-", "ISO_8859-"}) {
    if (StartsWith(s, prefix)) {
      const unsigned part = Number(s.substr(prefix.size()));
      // "ISO-8859-5" gives 28590 + 5 = 28595.
      return part >= 1 && part <= 16 ? 28590 + part : 0;
    }
  }
  for (std::string_view prefix : {"WINDOWS-", "CP", "IBM", "MS-"}) {
    // The number is not checked against the system's installed pages; callers use GetCPInfo for
    // that.
    if (StartsWith(s, prefix)) return Number(s.substr(prefix.size()));
  }
  return Number(s);
}

}  // namespace rtl
