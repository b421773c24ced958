// Character-set names as XML declarations and locales spell them, mapped to
// the numbers of the Windows code pages that hold the same characters.
#pragma once

#include <string_view>

namespace rtl {

// The code page of `charset` (case-insensitive: "windows-1251", "CP866",
// "IBM866", "KOI8-R", "ISO-8859-5", "latin1", "UTF-8" ...), or 0 when the
// name is unknown.
unsigned CodePageOfCharset(std::string_view charset);

}  // namespace rtl
