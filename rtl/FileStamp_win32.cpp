/*
 * Builds a FileStamp from a file's size, write and change times, volume and index, all queried
 * through one handle, so that they describe the same file even if the name is given to another one
 * meanwhile.
 */
#include "rtl/FileIo_win32.h"
#include "rtl/FileStamp.h"
#include "rtl/WideText_win32.h"

namespace rtl {

std::optional<FileStamp> StampOf(const std::string& path) {
  if (path.empty()) return std::nullopt;
  // Opened for its attributes only, so that no writer or reader is in the way.
  win32::Handle h(::CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.ok() || ::GetFileType(h.get()) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  // Two queries are needed: BY_HANDLE_FILE_INFORMATION has no change time, and FILE_BASIC_INFO has
  // no size or file index. Folders, which backup semantics lets the call open, are refused here.
  if (!::GetFileInformationByHandle(h.get(), &info) ||
      !::GetFileInformationByHandleEx(h.get(), FileBasicInfo, &basic, sizeof basic) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return std::nullopt;
  }
  // File times count 100-nanosecond intervals.
  return FileStamp{
      (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
      basic.LastWriteTime.QuadPart * 100,
      basic.ChangeTime.QuadPart * 100,
      info.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
  };
}

}  // namespace rtl
