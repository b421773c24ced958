// Numbers as msxsl:number reads them.
#pragma once

#include <string_view>

namespace xmlsvc::msxsl {

// Reads an XPath number or an XML Schema double: optional white space around
// an optional sign, digits with an optional decimal point and an optional
// exponent ("1e3", "-2.5E-2", ".5", "7."), or "INF", "+INF", "-INF", "NaN"
// (in that case). Anything else, the empty string included, gives NaN. A
// value beyond the range of a double gives an infinity, one too small gives
// zero, each with the sign written.
double ParseXsdNumber(std::string_view text);

}  // namespace xmlsvc::msxsl
