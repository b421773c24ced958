/*
 * Asks Windows for the running module's path and cuts off the file name, working in UTF-16 until
 * the result is narrowed.
 */
#include <windows.h>

#include "rtl/Executable.h"
#include "rtl/WideText_win32.h"

namespace rtl {

std::string ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    // A return value equal to the buffer size means a truncated path, so 260 characters become 520
    // and the call repeats.
    path.resize(path.size() * 2);
  }
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return {};
  // A drive root keeps its backslash.
  path.resize(separator > 0 && path[separator - 1] == L':' ? separator + 1 : separator);
  return Narrow(path);
}

}  // namespace rtl
