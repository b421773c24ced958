/*
 * Converts console text only when the console's character set calls for it.
 */
#include "rtl/Console.h"

#include <cctype>

namespace rtl {

namespace {

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

}  // namespace

bool IsPassThroughCharset(std::string_view charset) {
  std::string u = Upper(charset);
  // An empty name passes through as well. ANSI_X3.4-1968 is the formal name of ASCII, which glibc
  // reports for the "C" locale.
  return u.empty() || u == "UTF-8" || u == "UTF8" || u == "CP65001" || u == "ANSI_X3.4-1968" ||
         u == "ASCII" || u == "US-ASCII";
}

std::string ToOem(std::string_view text) {
  const std::string& charset = ConsoleCharset();
  if (text.empty() || IsPassThroughCharset(charset)) return std::string(text);
  return ConvertFromUtf8(text, charset);
}

}  // namespace rtl
