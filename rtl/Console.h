// Console output in the user's character set, and the one line of input that
// the help screen waits for.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// Converts UTF-8 text to `charset` (a name such as "KOI8-R" or "CP866"). Characters that the set
// lacks, and bytes that are not valid UTF-8, become '?'. The result for an
// empty text is empty. Throws EInOutError when the set is unknown.
std::string ConvertFromUtf8(std::string_view text, const std::string& charset);

// True when text in `charset` can be written as it stands: UTF-8 or ASCII.
bool IsPassThroughCharset(std::string_view charset);

// The console's character set: on POSIX that of the user's locale (LC_CTYPE
// from the environment), on Windows the OEM code page ("CP866").
const std::string& ConsoleCharset();

// The program's UTF-8 text in the console's character set.
std::string ToOem(std::string_view text);

// Writes bytes in the console's character set to standard output, with
// the platform's line break for each '\n' (CR LF on Windows); a failed
// write throws EInOutError.
void WriteConsoleRaw(std::string_view bytes);

// Writes ToOem(text) and a line break. On Windows a real console gets the
// text in UTF-16 instead, so that it shows every character.
void WriteConsoleLine(std::string_view text);

// Reads and discards one line of standard input; end of input ends the wait.
void WaitForEnter();

}  // namespace rtl
