#include "xmlsvc/msxsl/StringCompare.h"

#include <algorithm>
#include <string>

#include "xmlsvc/msxsl/UnicodeText.h"

namespace xmlsvc::msxsl {

namespace {

bool HasOption(std::string_view options, char letter) {
  const char upper = static_cast<char>(letter - 'a' + 'A');
  return options.find(letter) != std::string_view::npos ||
         options.find(upper) != std::string_view::npos;
}

int Sign(long long difference) {
  return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// A code point counts as lower case when folding leaves it as it is.
bool FoldsToItself(char32_t c) {
  return SimpleCaseFold(c) == c;
}

}  // namespace

int CompareStrings(std::string_view a, std::string_view b, std::string_view options) {
  const std::u32string left = DecodeUtf8(a);
  const std::u32string right = DecodeUtf8(b);

  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char32_t l = SimpleCaseFold(left[i]);
    const char32_t r = SimpleCaseFold(right[i]);
    if (l != r) return Sign(static_cast<long long>(l) - static_cast<long long>(r));
  }
  if (left.size() != right.size()) return left.size() < right.size() ? -1 : 1;
  if (HasOption(options, 'i')) return 0;

  // Equal but for case: the first position where case differs decides.
  const int lowerFirst = HasOption(options, 'u') ? 1 : -1;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i] == right[i]) continue;
    const bool leftLower = FoldsToItself(left[i]);
    const bool rightLower = FoldsToItself(right[i]);
    if (leftLower != rightLower) return leftLower ? lowerFirst : -lowerFirst;
    // Two case variants of which neither or both fold to themselves (title
    // case letters): keep a fixed order by code point.
    return Sign(static_cast<long long>(left[i]) - static_cast<long long>(right[i]));
  }
  return 0;
}

}  // namespace xmlsvc::msxsl
