// The comparison behind msxsl:string-compare.
#pragma once

#include <string_view>

namespace xmlsvc::msxsl {

// Compares two UTF-8 strings and gives -1, 0 or 1. Strings are ordered by
// their case-folded code points. With "i" in `options` that is all; without
// it, strings that differ only in case are ordered lower case first, or upper
// case first when `options` holds "u". Option letters match in either case;
// other characters in `options` are ignored.
int CompareStrings(std::string_view a, std::string_view b, std::string_view options);

}  // namespace xmlsvc::msxsl
