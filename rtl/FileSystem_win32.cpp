#include <windows.h>

#include "rtl/FileSystem.h"
#include "rtl/WideText_win32.h"

namespace rtl {

namespace {

DWORD Attributes(const std::string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(SystemPath(path).c_str());
}

// Volume serial number and file index: the same file under every name.
struct FileId {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
};

bool IdOf(const std::string& path, FileId& id) {
  // No access rights asked and every kind of sharing allowed: this open
  // never disturbs, nor is refused by, a program that holds the file.
  const HANDLE h = ::CreateFileW(SystemPath(path).c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  if (ok) id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return ok;
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string GetCurrentDir() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) return "C:\\";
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

bool SameExistingFile(const std::string& a, const std::string& b) {
  FileId ia, ib;
  return IdOf(a, ia) && IdOf(b, ib) && ia.volume == ib.volume && ia.high == ib.high &&
         ia.low == ib.low;
}

std::string SystemErrorMessage(int error) {
  return SystemMessage(static_cast<unsigned long>(error));
}

}  // namespace rtl
