// printf-style message formatting for the program's own message texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace rtl {

using FormatArg = std::variant<std::string_view, std::int64_t>;

// Supports %s, %d, %x with an optional precision (%.8x) and %%. Arguments are
// consumed in order; a missing argument or one of the wrong kind formats as
// nothing rather than reading outside the list.
std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);

}  // namespace rtl
