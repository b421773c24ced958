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
  explicit Impl(const std::string& path) : h_(OpenOwn(path, FILE_APPEND_DATA)) {
    if (!h_.ok()) win32::Fail<EFCreateError>(msg::SFCreateError, path, ::GetLastError());
  }
  void Append(std::string_view bytes) { win32::WriteAll(h_.get(), bytes.data(), bytes.size()); }

 private:
  win32::Handle h_;
};

AppendingFile::AppendingFile(const std::string& path) : impl_(std::make_unique<Impl>(path)) {}
AppendingFile::~AppendingFile() = default;
void AppendingFile::Append(std::string_view bytes) {
  impl_->Append(bytes);
}

}  // namespace rtl
