/*
 * Creates and removes folder trees, changes the read-only attribute and holds a file open, with
 * paths going through rtl::SystemPath to the wide Win32 calls. Creation runs from the outermost
 * folder inwards and removal from the innermost outwards, because a folder needs an existing
 * parent and must be empty to be removed. The functions report no failure; only HeldFile tells,
 * through ok(), whether it succeeded.
 */
#include "support/WindowsFiles_win32.h"

#include <windows.h>

#include "rtl/WideText_win32.h"

namespace testsupport {

void CreateFoldersLong(const std::string& path) {
  // Running to path.size() inclusive makes the whole path the last prefix: "C:\a\b" gives "C:"
  // (skipped), "C:\a" and "C:\a\b".
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      const std::string prefix = path.substr(0, i);
      if (prefix.empty() || prefix.back() == ':') continue;
      ::CreateDirectoryW(rtl::SystemPath(prefix).c_str(), nullptr);
    }
  }
}

void RemoveTreeLong(const std::string& path) {
  const std::wstring folder = rtl::SystemPath(path);
  WIN32_FIND_DATAW data;
  const HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      // Following these two entries would recurse into the same folder without end, or climb into
      // its parent.
      if (name == L"." || name == L"..") continue;
      const std::string child = path + "\\" + rtl::Narrow(name);
      // DeleteFileW refuses a read-only file, hence the attribute reset before it.
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTreeLong(child);
      } else {
        ::SetFileAttributesW(rtl::SystemPath(child).c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(rtl::SystemPath(child).c_str());
      }
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
  }
  ::RemoveDirectoryW(folder.c_str());
}

void SetReadOnly(const std::string& path, bool readOnly) {
  const std::wstring wide = rtl::SystemPath(path);
  DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  attributes =
      readOnly ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~FILE_ATTRIBUTE_READONLY);
  ::SetFileAttributesW(wide.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
}

HeldFile::HeldFile(const std::string& path)
    : handle_(::CreateFileW(rtl::SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}

HeldFile::~HeldFile() {
  if (ok()) ::CloseHandle(handle_);
}

bool HeldFile::ok() const {
  return handle_ != INVALID_HANDLE_VALUE;
}

}  // namespace testsupport
