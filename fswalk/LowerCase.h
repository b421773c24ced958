// Lower-casing of UTF-8 text by the Unicode simple case mapping, the same
// whatever the locale of the environment.
#pragma once

#include <string>
#include <string_view>

namespace fswalk {

// The simple lower-case form of one code point; any other value (a stray
// byte's code) comes back unchanged.
char32_t LowerCaseChar(char32_t code);

// Every character of `text` lower-cased; bytes that are not valid UTF-8 are
// copied as they are.
std::string LowerCaseUtf8(std::string_view text);

// The same into `out`, which is replaced; lets a caller reuse one buffer.
void LowerCaseUtf8(std::string_view text, std::string& out);

}  // namespace fswalk
