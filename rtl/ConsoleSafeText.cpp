#include "rtl/ConsoleSafeText.h"

#include "rtl/Utf8.h"

namespace rtl {

namespace {

bool IsControl(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

}  // namespace

std::string ConsoleSafeText(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8(text, i);
    if (IsControl(c.code)) {
      safe += '?';
    } else {
      safe.append(text.substr(i, c.length));
    }
    i += c.length;
  }
  return safe;
}

}  // namespace rtl
