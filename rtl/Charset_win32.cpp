/*
 * Does the exact conversions by way of UTF-16 and the Windows code page functions. EncodeUtf8As
 * widens the text strictly, narrows it to the target page while watching for default characters,
 * then widens the result again and compares.
 */
#include <windows.h>

#include "rtl/Charset.h"
#include "rtl/CodePages.h"

namespace rtl {

namespace {

// The code page of `charset` when the system can convert it, else 0.
unsigned UsablePage(const std::string& charset) {
  const unsigned page = CodePageOfCharset(charset);
  CPINFO info;
  return page != 0 && ::GetCPInfo(page, &info) ? page : 0;
}

// Failure and empty text both return an empty string; `ok` tells them apart. The first API call
// measures, the second converts.
std::wstring ToWide(std::string_view text, unsigned page, DWORD flags, bool& ok) {
  ok = true;
  // MultiByteToWideChar treats a length of zero as an error, so empty text is settled here.
  if (text.empty()) return {};
  const int n =
      ::MultiByteToWideChar(page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) {
    ok = false;
    return {};
  }
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(page, flags, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

}  // namespace

bool IsSingleByteAsciiCharset(const std::string& charset) {
  const unsigned page = UsablePage(charset);
  CPINFO info;
  // UTF-8 and double-byte pages are ruled out by the size of their characters.
  if (page == 0 || page == CP_UTF8 || !::GetCPInfo(page, &info) || info.MaxCharSize != 1) {
    return false;
  }
  for (int b = 0; b < 0x80; ++b) {
    const char byte = static_cast<char>(b);
    wchar_t unit = 0;
    // A single-byte page need not keep ASCII in its lower half, so each of the 128 codes is tried.
    if (::MultiByteToWideChar(page, 0, &byte, 1, &unit, 1) != 1 || unit != b) return false;
  }
  return true;
}

std::optional<std::string> EncodeUtf8As(std::string_view utf8, const std::string& charset) {
  const unsigned page = UsablePage(charset);
  if (page == 0) return std::nullopt;
  bool ok;
  const std::wstring wide = ToWide(utf8, CP_UTF8, MB_ERR_INVALID_CHARS, ok);
  if (!ok) return std::nullopt;
  // WideCharToMultiByte fails on zero length too, yet empty text is a valid result.
  if (wide.empty()) return std::string();
  const bool utf8Page = page == CP_UTF8;
  BOOL usedDefault = FALSE;
  // For UTF-8 the API refuses both this flag and the used-default pointer. For other pages the
  // flag stops a missing character from turning into a look-alike.
  const DWORD flags = utf8Page ? 0 : WC_NO_BEST_FIT_CHARS;
  const int n = ::WideCharToMultiByte(page, flags, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, utf8Page ? nullptr : &usedDefault);
  if (n <= 0 || usedDefault) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(page, flags, wide.data(), static_cast<int>(wide.size()), bytes.data(), n,
                        nullptr, utf8Page ? nullptr : &usedDefault);
  if (usedDefault) return std::nullopt;
  // The bytes must read back as the very same text.
  const std::wstring back = ToWide(bytes, page, MB_ERR_INVALID_CHARS, ok);
  if (!ok || back != wide) return std::nullopt;
  return bytes;
}

}  // namespace rtl
