#include <windows.h>

#include "rtl/FileIo_win32.h"
#include "rtl/WideText_win32.h"
#include "xmlsvc/RegularFile.h"

namespace xmlsvc::detail {

std::unique_ptr<RegularFile> RegularFile::Open(const std::string& path) {
  // Read sharing, as a stylesheet's document() may read a file that the run
  // also reads; devices (CON, NUL, COM1 ...) and folders are refused after
  // the open, on the handle itself.
  const HANDLE h = ::CreateFileW(rtl::SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  if (!rtl::win32::IsDiskFile(h)) {
    ::CloseHandle(h);
    return nullptr;
  }
  return std::unique_ptr<RegularFile>(new RegularFile(reinterpret_cast<std::intptr_t>(h)));
}

RegularFile::~RegularFile() {
  ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

int RegularFile::Read(char* buffer, int count) {
  if (count <= 0) return 0;
  DWORD got = 0;
  if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, static_cast<DWORD>(count), &got,
                  nullptr)) {
    return -1;
  }
  return static_cast<int>(got);
}

int RegularFile::ReadCallback(void* context, char* buffer, int count) {
  return static_cast<RegularFile*>(context)->Read(buffer, count);
}

}  // namespace xmlsvc::detail
