// Exact conversions between UTF-8 and a named character set, for text that
// must go into a file in that file's own encoding. Unlike the console's
// conversion nothing is replaced: a character the set lacks is a failure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rtl {

// Both functions keep no state between calls and may run on several threads
// at once.

// True when `charset` (a name as an XML declaration gives it) is known and
// writes every character in one byte, each ASCII character as itself, so
// that ASCII markup can be found byte by byte in its text.
bool IsSingleByteAsciiCharset(const std::string& charset);

// `utf8` in `charset`. nullopt when the set is unknown, when the text is not
// valid UTF-8, or when the set lacks one of its characters (also when the
// bytes would not read back as the very same text).
std::optional<std::string> EncodeUtf8As(std::string_view utf8, const std::string& charset);

}  // namespace rtl
