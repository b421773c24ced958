/*
 * Reads a whole file, or opens one for appending and positioned reads, with OpenOwn as the single
 * gate for both. OpenOwn hands a failure on through the thread's last error, so callers must read
 * that before another system call can change it. AppendingFile forwards to Impl, which measures
 * the length once, at opening; size_ then advances with each Append that returns.
 */
#include <algorithm>

#include "rtl/Exceptions.h"
#include "rtl/FileIo_win32.h"
#include "rtl/Messages.h"
#include "rtl/PrivateFile.h"
#include "rtl/WideText_win32.h"

namespace rtl {

namespace {

// Opens the name itself: a symbolic link or junction there is opened as
// what it is, and refused. Its attributes are read for that, whatever else
// `access` asks.
HANDLE OpenOwn(const std::string& path, DWORD access) {
  // Sharing is for reading only: while this handle is open nothing else can open the file to write
  // or delete it, and this open fails if a writer already has it.
  HANDLE h = ::CreateFileW(SystemPath(path).c_str(), access | FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return h;
  FILE_BASIC_INFO info;
  if (!win32::IsDiskFile(h) ||
      !::GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info) ||
      (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    ::CloseHandle(h);
    ::SetLastError(ERROR_INVALID_FUNCTION);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

}  // namespace

PrivateRead ReadPrivateFile(const std::string& path, std::string& content) {
  content.clear();
  win32::Handle h(OpenOwn(path, GENERIC_READ));
  if (!h.ok()) {
    const DWORD error = ::GetLastError();
    // The ERROR_INVALID_FUNCTION that OpenOwn sets for a link counts as Unusable, and so does a
    // sharing violation.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PrivateRead::Missing
                                                                         : PrivateRead::Unusable;
  }
  try {
    char buffer[65536];
    while (std::size_t n = win32::ReadSome(h.get(), buffer, sizeof buffer)) {
      content.append(buffer, n);
    }
  } catch (const Exception&) {
    content.clear();
    return PrivateRead::Unusable;
  }
  return PrivateRead::Read;
}

class AppendingFile::Impl {
 public:
  // Appended to only (no FILE_WRITE_DATA): every write goes to the end,
  // wherever a read left the file pointer.
  explicit Impl(const std::string& path) : h_(OpenOwn(path, FILE_APPEND_DATA | GENERIC_READ)) {
    LARGE_INTEGER length;
    length.QuadPart = 0;
    if (h_.ok() && !::GetFileSizeEx(h_.get(), &length)) {
      // Kept across Reset, so that Fail below reports why the size query failed.
      const DWORD error = ::GetLastError();
      h_.Reset();
      ::SetLastError(error);
    }
    if (!h_.ok()) win32::Fail<EFCreateError>(msg::SFCreateError, path, ::GetLastError());
    size = static_cast<std::uint64_t>(length.QuadPart);
  }
  void Append(std::string_view bytes) { win32::WriteAll(h_.get(), bytes.data(), bytes.size()); }
  bool ReadAt(std::uint64_t offset, std::size_t count, std::string& out) const {
    out.resize(count);
    std::size_t have = 0;
    while (have < count) {
      // The OVERLAPPED gives this read its own position, split into two 32-bit halves: 4294967301
      // becomes OffsetHigh 1 and Offset 5.
      OVERLAPPED at = {};
      const std::uint64_t from = offset + have;
      at.Offset = static_cast<DWORD>(from);
      at.OffsetHigh = static_cast<DWORD>(from >> 32);
      // ReadFile takes a 32-bit count, so a larger request goes in pieces of at most 1 GiB: 3 GiB
      // needs at least three reads.
      const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count - have, 1u << 30));
      DWORD got = 0;
      if (!::ReadFile(h_.get(), out.data() + have, ask, &got, &at) || got == 0) return false;
      have += got;
    }
    return true;
  }
  std::uint64_t size = 0;

 private:
  win32::Handle h_;
};

AppendingFile::AppendingFile(const std::string& path)
    : impl_(std::make_unique<Impl>(path)), size_(impl_->size) {}
AppendingFile::~AppendingFile() = default;
void AppendingFile::Append(std::string_view bytes) {
  impl_->Append(bytes);
  size_ += bytes.size();
}
bool AppendingFile::ReadAt(std::uint64_t offset, std::size_t count, std::string& out) const {
  return impl_->ReadAt(offset, count, out);
}

}  // namespace rtl
