#include "rtl/ConsoleSafeText.h"

#include "rtl/Utf8.h"

namespace rtl {

namespace {

// Controls, bytes that are not UTF-8 (which a terminal may take for a
// control of its own), and the bidirectional embeddings, overrides and
// isolates, which would show a name's characters in another order.
bool IsUnsafe(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code >= kStrayByteBase ||
         (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string ConsoleSafeText(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8(text, i);
    if (IsUnsafe(c.code)) {
      safe += '?';
    } else {
      safe.append(text.substr(i, c.length));
    }
    i += c.length;
  }
  return safe;
}

}  // namespace rtl
