/*
 * Lower-cases UTF-8 text one code point at a time: ASCII is mapped by arithmetic, and the rest is
 * looked up by binary search in a constant table of runs.
 */
#include "fswalk/LowerCase.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "rtl/Utf8.h"

namespace fswalk {

namespace {

// Code points first, first + stride, ..., last map to themselves plus delta.
struct LowerCaseRun {
  char32_t first;
  char32_t last;
  std::int32_t delta;
  std::uint8_t stride;
};

constexpr LowerCaseRun kRuns[] = {
#include "fswalk/LowerCaseTable.inc"
};

}  // namespace

char32_t LowerCaseChar(char32_t code) {
  if (code < 0x80) return (code >= 'A' && code <= 'Z') ? code + 32 : code;
  // Finds the first run that does not end before code, so the runs must stay in ascending order
  // without overlapping.
  const auto run = std::lower_bound(std::begin(kRuns), std::end(kRuns), code,
                                    [](const LowerCaseRun& r, char32_t c) { return r.last < c; });
  // In a run with first 0x100 and stride 2, 0x101 leaves remainder 1 and stays unchanged.
  if (run == std::end(kRuns) || code < run->first || (code - run->first) % run->stride != 0) {
    return code;
  }
  return static_cast<char32_t>(static_cast<std::int32_t>(code) + run->delta);
}

void LowerCaseUtf8(std::string_view text, std::string& out) {
  // text must not be a view of out, which is emptied before text is read.
  out.clear();
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      out += (b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : static_cast<char>(b);
      ++pos;
      continue;
    }
    const rtl::Utf8Char c = rtl::DecodeUtf8(text, pos);
    if (c.code >= rtl::kStrayByteBase) {
      out += text[pos];
    } else {
      rtl::AppendUtf8(LowerCaseChar(c.code), out);
    }
    pos += c.length;
  }
}

std::string LowerCaseUtf8(std::string_view text) {
  std::string out;
  LowerCaseUtf8(text, out);
  return out;
}

}  // namespace fswalk
