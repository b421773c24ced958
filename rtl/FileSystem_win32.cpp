/*
 * Answers file-system queries through wide-character system calls; both existence tests share one
 * attribute lookup, and CreateFolder takes its answer from the second.
 */
#include <windows.h>

#include "rtl/FileSystem.h"
#include "rtl/WideText_win32.h"

namespace rtl {

namespace {

DWORD Attributes(const std::string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(SystemPath(path).c_str());
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  const DWORD a = Attributes(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, so the folder bit alone would report a missing
  // entry as a folder.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolder(const std::string& path) {
  if (!path.empty()) ::CreateDirectoryW(SystemPath(path).c_str(), nullptr);
  return DirectoryExists(path);
}

std::string GetCurrentDir() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) return "C:\\";
    // On success n leaves out the terminating null; when the buffer is too small, n counts it. A
    // path of 300 characters gives 301 against 260, then 300 against 301.
    if (n < buffer.size()) {
      buffer.resize(n);
      return Narrow(buffer);
    }
    buffer.resize(n);
  }
}

void DeleteFileQuietly(const std::string& path) {
  ::DeleteFileW(SystemPath(path).c_str());
}

std::string SystemErrorMessage(int error) {
  return SystemMessage(static_cast<unsigned long>(error));
}

}  // namespace rtl
