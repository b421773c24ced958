// Character classes of the XML Schema lexical forms that the date and number
// parsers share.
#pragma once

#include <string_view>

namespace xmlsvc::msxsl {

inline bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value without the white space that the lexical forms allow around it.
inline std::string_view TrimXmlSpace(std::string_view text) {
  while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace xmlsvc::msxsl
