/*
 * Converts between UTF-8 and UTF-16 and prepares paths for the wide Windows calls. SystemPath
 * widens a path and, when it is long, expands it with FullPathName before adding the "\\?\"
 * prefix, since Windows does not fold "." or ".." or turn '/' round behind that prefix. Both
 * conversions call the system twice, first for the length and then for the text.
 */
#include "rtl/WideText_win32.h"

#include <windows.h>

namespace rtl {

namespace {

// Paths at least this long take the "\\?\" form: CreateDirectory's limit
// (MAX_PATH less room for an 8.3 name) is the lowest of the classic ones.
constexpr std::size_t kLongPath = MAX_PATH - 12;

}  // namespace

std::wstring Widen(std::string_view utf8) {
  // The system call rejects a length of zero, so empty text is answered here.
  if (utf8.empty()) return {};
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

std::wstring FullPathName(const std::wstring& path) {
  if (path.empty()) return path;
  std::wstring out(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(out.size()), out.data(), nullptr);
    if (n == 0) return path;
    // On success n excludes the terminator; when the buffer is too small it includes it. A
    // 300-character result first gives 301 against 260, the buffer grows to 301, and the next call
    // returns 300.
    if (n < out.size()) {
      out.resize(n);
      return out;
    }
    out.resize(n);
  }
}

std::wstring SystemPath(std::string_view utf8) {
  std::wstring path = Widen(utf8);
  if (path.size() < kLongPath || path.rfind(L"\\\\?\\", 0) == 0) return path;
  std::wstring full = FullPathName(path);
  if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return full;
  // A network path swaps its two leading backslashes for the UNC form: "\\server\share\a" becomes
  // "\\?\UNC\server\share\a".
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::string SystemMessage(unsigned long error) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer and stores its address through the cast pointer, hence
  // LocalFree below. On failure n is 0 and the number is reported instead.
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer ? buffer : L"", n);
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  if (text.empty()) return "System error " + std::to_string(error);
  return Narrow(text);
}

}  // namespace rtl
