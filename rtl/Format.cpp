/*
 * Expands message patterns in one pass, copying plain text and replacing each directive with the
 * next argument. Text that is no supported directive, such as a lone final % or an unknown letter,
 * is copied as it stands.
 */
#include "rtl/Format.h"

#include <cstdio>

namespace rtl {

namespace {

std::string Pad(std::string digits, int precision) {
  // Pads but never cuts: 255 under %.8x gives 000000ff, and a precision of -1 (none given) or 0
  // changes nothing.
  if (precision > 0 && static_cast<int>(digits.size()) < precision) {
    digits.insert(0, precision - digits.size(), '0');
  }
  return digits;
}

}  // namespace

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c != '%' || i + 1 == pattern.size()) {
      out += c;
      continue;
    }
    std::size_t j = i + 1;
    int precision = -1;
    if (pattern[j] == '.') {
      precision = 0;
      ++j;
      while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') {
        precision = precision * 10 + (pattern[j] - '0');
        ++j;
      }
    }
    if (j == pattern.size()) {
      out.append(pattern.substr(i));
      break;
    }
    char conv = pattern[j];
    if (conv == '%') {
      out += '%';
      i = j;
      continue;
    }
    if (conv != 's' && conv != 'd' && conv != 'x') {
      out.append(pattern.substr(i, j - i + 1));
      i = j;
      continue;
    }
    i = j;
    if (next == args.end()) continue;
    // The argument is used up even when its kind does not match, so later directives keep their
    // places.
    const FormatArg& arg = *next++;
    if (conv == 's') {
      if (auto* s = std::get_if<std::string_view>(&arg)) out.append(*s);
      continue;
    }
    auto* n = std::get_if<std::int64_t>(&arg);
    if (!n) continue;
    char buf[32];
    if (conv == 'd') {
      std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(*n));
      out += buf;
    } else {
      // A negative number prints as its 64-bit two's complement: -1 gives sixteen f digits.
      std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(*n));
      out += Pad(buf, precision);
    }
  }
  return out;
}

}  // namespace rtl
