/*
 * Trims and upper-cases text byte by byte, without consulting the locale.
 */
#include "rtl/Text.h"

namespace rtl {

std::string TrimBlanks(std::string_view s) {
  // Without the cast, UTF-8 bytes from 0x80 up would count as blank where char is signed.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace rtl
