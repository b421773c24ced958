#include "xmlsvc/msxsl/XsdNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "xmlsvc/msxsl/XsdLexical.h"

namespace xmlsvc::msxsl {

namespace {

// Digits, point, exponent; the sign is already gone.
bool IsDecimalForm(std::string_view text) {
  std::size_t i = 0;
  std::size_t mantissaDigits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

// Whether a well-formed decimal that does not fit a double is too large
// (rather than too small): its first significant digit sits at or above the
// units place once the exponent is applied.
bool IsOverflow(std::string_view text) {
  bool seenPoint = false;
  bool found = false;
  long long integerDigits = 0;
  long long leadingFractionZeros = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (c == '.') {
      seenPoint = true;
    } else if (!found && c == '0') {
      if (seenPoint) ++leadingFractionZeros;
    } else if (!found) {
      found = true;
      if (!seenPoint) ++integerDigits;
    } else if (!seenPoint) {
      ++integerDigits;
    }
  }
  if (!found) return false;
  // Decimal position of the first significant digit: 0 for units.
  const long long magnitude = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
  long long exponent = 0;
  if (i < text.size()) {
    ++i;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    for (; i < text.size(); ++i) {
      // Saturate: the exact value no longer matters past this.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent >= 0;
}

}  // namespace

double ParseXsdNumber(std::string_view text) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();

  text = TrimXmlSpace(text);
  if (text == "NaN") return kNaN;
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text == "INF") return negative ? -kInfinity : kInfinity;
  if (!IsDecimalForm(text)) return kNaN;

  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    value = IsOverflow(text) ? kInfinity : 0.0;
  } else if (error != std::errc{} || end != text.data() + text.size()) {
    return kNaN;
  }
  return negative ? -value : value;
}

}  // namespace xmlsvc::msxsl
