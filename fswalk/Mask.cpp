#include "fswalk/Mask.h"

#include <cstddef>
#include <string>

#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Utf8.h"

namespace fswalk {

namespace {

// A mask may hold at most this many "*" groups.
constexpr int kMaxStarGroups = 30;

char32_t AsciiUpper(char32_t c) {
  return (c >= 'a' && c <= 'z') ? c - 32 : c;
}

class MaskCompiler {
 public:
  explicit MaskCompiler(std::string_view mask) : mask_(mask) {
    for (std::size_t pos = 0; pos < mask.size();) {
      const rtl::Utf8Char c = rtl::DecodeUtf8(mask, pos);
      chars_.push_back(c.code);
      pos += c.length;
    }
  }

  std::size_t size() const { return chars_.size(); }
  char32_t operator[](std::size_t i) const { return chars_[i]; }

  // `index` is 0-based; the message counts from 1.
  [[noreturn]] void Fail(std::size_t index) const {
    throw rtl::EMaskException(
        rtl::Format(msg::SInvalidMask, {mask_, static_cast<std::int64_t>(index) + 1}));
  }

 private:
  std::string_view mask_;
  std::vector<char32_t> chars_;
};

}  // namespace

Mask::Mask(std::string_view mask) {
  const MaskCompiler chars(mask);
  const std::size_t n = chars.size();

  // Reads the set whose "[" stands at `open`; returns the index of its "]".
  const auto parseSet = [&](std::size_t open) {
    Element set{Kind::kSet, false, 0, static_cast<std::uint32_t>(ranges_.size()), 0};
    std::size_t i = open + 1;
    if (i < n && chars[i] == '!') set.negated = true, ++i;
    if (i < n && chars[i] == ']') chars.Fail(i);
    if (i < n && chars[i] == '-') chars.Fail(i);
    char32_t previous = 0;
    for (;;) {
      if (i >= n) chars.Fail(n);
      const char32_t c = chars[i];
      if (c == ']') break;
      if (c == '-') {
        // The next character always ends the range, even a "]".
        if (i + 1 >= n) chars.Fail(n);
        const char32_t end = chars[i + 1];
        const char32_t low = AsciiUpper(previous);
        const char32_t high = AsciiUpper(end);
        if (low <= high) ranges_.push_back({low, high});
        previous = end;
        i += 2;
        continue;
      }
      ranges_.push_back({AsciiUpper(c), AsciiUpper(c)});
      previous = c;
      ++i;
    }
    set.last = static_cast<std::uint32_t>(ranges_.size());
    elements_.push_back(set);
    return i;
  };

  int starGroups = 0;
  for (std::size_t i = 0; i < n;) {
    const char32_t c = chars[i];
    if (c == '*') {
      // "**" is one group, and a "?" in it or right after it adds nothing.
      while (i < n && (chars[i] == '*' || chars[i] == '?')) ++i;
      elements_.push_back({Kind::kStar, false, 0, 0, 0});
      if (++starGroups > kMaxStarGroups) {
        if (i < n && chars[i] == '[') i = parseSet(i);
        chars.Fail(i);
      }
    } else if (c == '?') {
      elements_.push_back({Kind::kAnyChar, false, 0, 0, 0});
      ++i;
    } else if (c == '[') {
      i = parseSet(i) + 1;
    } else {
      elements_.push_back({Kind::kLiteral, false, AsciiUpper(c), 0, 0});
      ++i;
    }
  }
}

bool Mask::MatchesOne(const Element& element, char32_t code) const {
  switch (element.kind) {
    case Kind::kLiteral:
      return AsciiUpper(code) == element.code;
    case Kind::kAnyChar:
      return true;
    case Kind::kSet: {
      const char32_t upper = AsciiUpper(code);
      bool inSet = false;
      for (std::uint32_t r = element.first; r < element.last && !inSet; ++r) {
        inSet = ranges_[r].low <= upper && upper <= ranges_[r].high;
      }
      return inSet != element.negated;
    }
    case Kind::kStar:
      break;
  }
  return false;
}

bool Mask::Matches(std::string_view name) const {
  const std::size_t count = elements_.size();
  std::size_t e = 0;    // next element
  std::size_t pos = 0;  // next byte of the name
  // The latest "*" seen and the name position it has swallowed up to; on a
  // mismatch it takes one more character and matching resumes after it.
  std::size_t starElement = count;
  std::size_t starPos = 0;
  for (;;) {
    if (e < count && elements_[e].kind == Kind::kStar) {
      starElement = e++;
      starPos = pos;
      continue;
    }
    if (pos == name.size()) return e == count;
    if (e < count) {
      const rtl::Utf8Char c = rtl::DecodeUtf8(name, pos);
      if (MatchesOne(elements_[e], c.code)) {
        ++e;
        pos += c.length;
        continue;
      }
    }
    if (starElement == count) return false;
    starPos += rtl::DecodeUtf8(name, starPos).length;
    pos = starPos;
    e = starElement + 1;
  }
}

}  // namespace fswalk
