// Splitting a qualified name given as a string.
#pragma once

#include <string_view>

namespace xmlsvc::msxsl {

struct QNameParts {
  std::string_view prefix;
  std::string_view localName;
};

// Splits at the first colon ("a:b" gives "a" and "b"). A name without a colon,
// or one that begins with a colon, has no prefix and is all local name.
QNameParts SplitQName(std::string_view name);

}  // namespace xmlsvc::msxsl
