/*
 * Turns UTF-8 into code points and folds their case through a table of ranges.
 */
#include "xmlsvc/msxsl/UnicodeText.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "rtl/Utf8.h"

namespace xmlsvc::msxsl {

namespace {

struct FoldRange {
  std::uint32_t first;
  std::uint32_t last;
  std::int32_t offset;
  std::uint32_t step;
};

// The binary search in SimpleCaseFold needs these entries sorted by `first` and not overlapping.
constexpr FoldRange kFoldRanges[] = {
#include "xmlsvc/msxsl/CaseFoldRanges.inc"
};

char32_t EscapedByte(char32_t byte) {
  return char32_t{0xDC00} + byte;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  // Each code point takes at least one byte, so the byte count is an upper bound.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const rtl::Utf8Char c = rtl::DecodeUtf8(text, i);
    out.push_back(c.code >= rtl::kStrayByteBase ? EscapedByte(c.code - rtl::kStrayByteBase)
                                                : c.code);
    i += c.length;
  }
  return out;
}

char32_t SimpleCaseFold(char32_t c) {
  // The last range that starts at or before c is the only one that can hold it.
  const auto* after =
      std::upper_bound(std::begin(kFoldRanges), std::end(kFoldRanges), c,
                       [](char32_t value, const FoldRange& range) { return value < range.first; });
  if (after == std::begin(kFoldRanges)) return c;
  const FoldRange& range = *(after - 1);
  // Within a range only every step-th code point folds: with first 0x100 and step 2, 0x102 folds
  // and 0x103 is returned unchanged.
  if (c > range.last || (c - range.first) % range.step != 0) return c;
  // Computed in signed 64 bits because the offset may be negative.
  return static_cast<char32_t>(static_cast<std::int64_t>(c) + range.offset);
}

}  // namespace xmlsvc::msxsl
