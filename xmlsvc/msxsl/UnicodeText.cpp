#include "xmlsvc/msxsl/UnicodeText.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace xmlsvc::msxsl {

namespace {

struct FoldRange {
  std::uint32_t first;
  std::uint32_t last;
  std::int32_t offset;
  std::uint32_t step;
};

constexpr FoldRange kFoldRanges[] = {
#include "xmlsvc/msxsl/CaseFoldRanges.inc"
};

char32_t EscapedByte(unsigned char byte) {
  return char32_t{0xDC00} + byte;
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
      minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
      minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
      minimum = 0x10000;
    }
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = IsContinuation(next);
      code = (code << 6) | (next & 0x3F);
    }
    valid = valid && code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    if (valid) {
      out.push_back(code);
      i += length;
    } else {
      out.push_back(EscapedByte(lead));
      ++i;
    }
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
  if (c > range.last || (c - range.first) % range.step != 0) return c;
  return static_cast<char32_t>(static_cast<std::int64_t>(c) + range.offset);
}

}  // namespace xmlsvc::msxsl
