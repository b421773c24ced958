// UTF-8 inside the program, UTF-16 at the system calls: the conversions and
// the path form that the wide-character file functions take.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring Widen(std::string_view utf8);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view utf16);

// The path as the file functions take it: UTF-16, and a full path in the
// "\\?\" form when it is too long for the classic limit of 260 characters,
// so that long paths work without the system's long-path setting.
std::wstring SystemPath(std::string_view utf8);

// The full path of `path` by the system's expansion ("." and ".." folded,
// '/' turned into '\'), against the process's current directory.
std::wstring FullPathName(const std::wstring& path);

// The system's text for an error code, without its line break.
std::string SystemMessage(unsigned long error);

}  // namespace rtl
