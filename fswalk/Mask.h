// File-name masks: "*" for any run of characters, "?" for one character,
// "[...]" and "[!...]" for one character in or not in a set. Characters are
// UTF-8 code points; only the ASCII letters match without regard to case.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fswalk {

class Mask {
 public:
  // Compiles `mask`; throws rtl::EMaskException naming the mask and the
  // position (in characters, from 1) where it is invalid.
  explicit Mask(std::string_view mask);

  // True when the whole of `name` matches the whole mask.
  bool Matches(std::string_view name) const;

 private:
  enum class Kind : std::uint8_t { kLiteral, kAnyChar, kSet, kStar };
  struct Element {
    Kind kind;
    bool negated;         // kSet: matches a character outside the set
    char32_t code;        // kLiteral: the character, ASCII letters upper-cased
    std::uint32_t first;  // kSet: its ranges are ranges_[first, last)
    std::uint32_t last;
  };
  struct Range {
    char32_t low;  // both ends upper-cased
    char32_t high;
  };

  bool MatchesOne(const Element& element, char32_t code) const;

  std::vector<Element> elements_;
  std::vector<Range> ranges_;
};

}  // namespace fswalk
