// Small text helpers shared across the program.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// Removes every leading and trailing character whose code is 32 or less.
std::string TrimBlanks(std::string_view s);

// Upper-cases the ASCII letters a-z only.
char AsciiUpper(char c);

}  // namespace rtl
