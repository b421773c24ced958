/*
 * Sends output one of two ways: to a real console as UTF-16 through WriteConsoleW, to a file or
 * pipe as bytes through WriteFile. WriteConsoleLine chooses before it converts, so a console also
 * shows characters that the OEM page lacks. WriteConsoleRaw receives bytes already converted and
 * has to widen them again for a console. On both ways WithCrLf runs once, just before writing.
 */
#include <windows.h>

#include "rtl/CodePages.h"
#include "rtl/Console.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Utf8.h"
#include "rtl/WideText_win32.h"

namespace rtl {

namespace {

HANDLE StandardOutput() {
  return ::GetStdHandle(STD_OUTPUT_HANDLE);
}

// True when standard output is a console window rather than a file or pipe.
bool IsRealConsole() {
  DWORD mode;
  return ::GetConsoleMode(StandardOutput(), &mode) != 0;
}

// To be called right after the failed call, since another API call may overwrite the error code.
[[noreturn]] void FailWrite() {
  throw EInOutError(Format(msg::SConsoleWriteError, {SystemMessage(::GetLastError())}));
}

// Each '\n' that does not follow a '\r' becomes "\r\n".
template <class Text>
Text WithCrLf(const Text& text) {
  Text out;
  // Leaves room for one added '\r' in 32 characters; with shorter lines the string simply grows.
  out.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "a\nb\r\n" becomes "a\r\nb\r\n": a break that is already complete is not doubled.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

void WriteBytes(const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    DWORD written = 0;
    // The cap of 1 MiB also makes the cast to DWORD lossless for any length.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1 << 20));
    if (!::WriteFile(StandardOutput(), p, chunk, &written, nullptr)) FailWrite();
    p += written;
    left -= written;
  }
}

void WriteWide(const std::wstring& text) {
  const wchar_t* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    DWORD written = 0;
    // A console takes only a limited amount in one call, so long text goes out in pieces of 8192
    // units.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 8192));
    if (!::WriteConsoleW(StandardOutput(), p, chunk, &written, nullptr)) FailWrite();
    p += written;
    left -= written;
  }
}

// One code point in `page`, or "?" when the page lacks it.
std::string EncodeOne(char32_t code, unsigned page) {
  wchar_t units[2];
  int count = 1;
  if (code >= 0x10000) {
    // Code points above U+FFFF need a surrogate pair: for U+1F600 the remainder 0xF600 gives
    // 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    units[0] = static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    count = 2;
  } else {
    units[0] = static_cast<wchar_t>(code);
  }
  char out[8];
  BOOL usedDefault = FALSE;
  // With these pages the call fails when given WC_NO_BEST_FIT_CHARS, so they get no flags and no
  // used-default report.
  const bool utf = page == CP_UTF8 || page == 54936;
  const int n = ::WideCharToMultiByte(page, utf ? 0 : WC_NO_BEST_FIT_CHARS, units, count, out,
                                      sizeof out, nullptr, utf ? nullptr : &usedDefault);
  if (n <= 0 || usedDefault) return "?";
  return std::string(out, static_cast<std::size_t>(n));
}

}  // namespace

std::string ConvertFromUtf8(std::string_view text, const std::string& charset) {
  if (text.empty()) return {};
  const unsigned page = CodePageOfCharset(charset);
  CPINFO info;
  // The name may give a number that this system has no page for; GetCPInfo finds that out before
  // any conversion.
  if (page == 0 || !::GetCPInfo(page, &info)) {
    throw EInOutError("Unknown character set " + charset);
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8(text, i);
    i += c.length;
    if (c.code < 0x80) {
      out += static_cast<char>(c.code);  // every console code page keeps ASCII
    } else if (c.code >= kStrayByteBase) {
      out += '?';
    } else {
      out += EncodeOne(c.code, page);
    }
  }
  return out;
}

const std::string& ConsoleCharset() {
  // OEM page 866 gives "CP866", a form that CodePageOfCharset turns back into 866.
  static const std::string charset = "CP" + std::to_string(::GetOEMCP());
  return charset;
}

void WriteConsoleRaw(std::string_view bytes) {
  const std::string text = WithCrLf(std::string(bytes));
  if (!IsRealConsole()) {
    WriteBytes(text);
    return;
  }
  // The bytes are in the OEM code page; the console may show another one.
  const int n = ::MultiByteToWideChar(::GetOEMCP(), 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0);
  // For empty text n is 0 and `wide` stays empty, so WriteWide has nothing to do.
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(::GetOEMCP(), 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        n);
  WriteWide(wide);
}

void WriteConsoleLine(std::string_view text) {
  if (IsRealConsole()) {
    // The line break is added before WithCrLf so that it too becomes CR LF.
    WriteWide(WithCrLf(Widen(text) + L"\n"));
    return;
  }
  std::string line = ToOem(text);
  // A bare '\n' is enough here, as WriteConsoleRaw expands it.
  line += '\n';
  WriteConsoleRaw(line);
}

void WaitForEnter() {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  char c;
  for (;;) {
    DWORD read = 0;
    // The '\r' that Enter sends first is discarded like any other character; the '\n' after it
    // ends the wait.
    if (!::ReadFile(input, &c, 1, &read, nullptr) || read == 0 || c == '\n') return;
  }
}

}  // namespace rtl
