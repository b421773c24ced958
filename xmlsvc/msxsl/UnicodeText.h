// Code-point level helpers for the string functions.
#pragma once

#include <string>
#include <string_view>

namespace xmlsvc::msxsl {

// The code points of UTF-8 text. A byte that does not start a valid sequence
// becomes U+DC80 + (byte - 0x80), so that broken text still compares
// deterministically and never equal to different broken text.
std::u32string DecodeUtf8(std::string_view text);

// Unicode simple case folding of one code point; code points without a
// folding are returned unchanged.
char32_t SimpleCaseFold(char32_t c);

}  // namespace xmlsvc::msxsl
