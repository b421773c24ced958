#include <windows.h>

#include <random>

#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"
#include "rtl/ScratchName.h"
#include "rtl/Streams.h"
#include "rtl/WideText_win32.h"

namespace rtl {

namespace {

template <class E>
[[noreturn]] void Fail(const char* pattern, const std::string& fileName, DWORD error) {
  throw E(Format(pattern, {ExpandPath(fileName, GetCurrentDir()), SystemMessage(error)}));
}

// Kernel handles fit in 32 bits on 64-bit Windows, so the stream keeps its
// handle in the same integer that holds a descriptor on POSIX.
int ToInt(HANDLE h) {
  return h == INVALID_HANDLE_VALUE ? -1 : static_cast<int>(::HandleToLong(h));
}

HANDLE ToHandle(int value) {
  return value < 0 ? INVALID_HANDLE_VALUE : ::LongToHandle(value);
}

class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  void reset(HANDLE h) {
    Close();
    h_ = h;
  }
  HANDLE release() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }
  // False with the error kept when closing fails.
  bool Close() {
    if (!ok()) return true;
    const bool closed = ::CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE h_;
};

// Share mode 0: the open fails while another program has the file open, and
// no other open succeeds while this one lasts.
HANDLE OpenUnshared(const std::string& fileName, DWORD access, DWORD disposition, DWORD flags) {
  return ::CreateFileW(SystemPath(fileName).c_str(), access, 0, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

// Devices (CON, NUL, COM1 ...) and pipes are never read as documents.
bool IsDiskFile(HANDLE h) {
  return ::GetFileType(h) == FILE_TYPE_DISK;
}

void WriteAll(HANDLE h, const void* buffer, std::size_t count) {
  const char* p = static_cast<const char*>(buffer);
  while (count > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1 << 30));
    if (!::WriteFile(h, p, chunk, &written, nullptr)) {
      throw EWriteError(std::string(msg::SWriteError) + ": " + SystemMessage(::GetLastError()));
    }
    p += written;
    count -= written;
  }
}

std::size_t ReadSome(HANDLE h, void* buffer, std::size_t count) {
  DWORD read = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1 << 30));
  if (!::ReadFile(h, buffer, chunk, &read, nullptr)) {
    throw EReadError(std::string(msg::SReadError) + ": " + SystemMessage(::GetLastError()));
  }
  return read;
}

// A fresh file beside `target` named as ScratchTemplate says, the six X
// filled with random letters and digits.
HANDLE CreateScratchFile(const std::string& target, std::string& name) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  const std::string pattern = ScratchTemplate(target);
  const std::size_t x = pattern.rfind("XXXXXX");
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = pattern;
    for (std::size_t i = 0; i < 6; ++i) name[x + i] = kChars[pick(random)];
    HANDLE h = OpenUnshared(name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, 0);
    if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

// The path that `h` leads to after every link, in the "\\?\" form.
std::wstring FinalPath(HANDLE h) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                                FILE_NAME_NORMALIZED);
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(n);
  }
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, FileMode mode) : fileName_(fileName) {
  if (mode == FileMode::OpenRead) {
    Handle h(OpenUnshared(fileName, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN));
    if (!h.ok()) Fail<EFOpenError>(msg::SFOpenError, fileName, ::GetLastError());
    if (!IsDiskFile(h.get())) Fail<EFOpenError>(msg::SFOpenError, fileName, ERROR_FILE_NOT_FOUND);
    fd_ = ToInt(h.release());
    return;
  }
  // CREATE_ALWAYS empties the file only when the open succeeds, so a file
  // held by another program keeps its content.
  Handle h(OpenUnshared(fileName, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, 0));
  if (!h.ok()) Fail<EFCreateError>(msg::SFCreateError, fileName, ::GetLastError());
  if (!IsDiskFile(h.get())) Fail<EFCreateError>(msg::SFCreateError, fileName, ERROR_ACCESS_DENIED);
  fd_ = ToInt(h.release());
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::CloseHandle(ToHandle(fd_));
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
  return ReadSome(ToHandle(fd_), buffer, count);
}

void TFileStream::Write(const void* buffer, std::size_t count) {
  WriteAll(ToHandle(fd_), buffer, count);
}

class TReplacementFile::Impl final : public TStream {
 public:
  explicit Impl(const std::string& fileName) : fileName_(fileName) {
    // Open without sharing once, to learn that no other program holds the
    // file and where its links lead; the replacement needs it closed again.
    Handle target(OpenUnshared(fileName, GENERIC_READ, OPEN_EXISTING, 0));
    if (!target.ok()) Fail<EFCreateError>(msg::SFCreateError, fileName, ::GetLastError());
    BY_HANDLE_FILE_INFORMATION info;
    if (!IsDiskFile(target.get()) || !::GetFileInformationByHandle(target.get(), &info)) {
      Fail<EFCreateError>(msg::SFCreateError, fileName, ERROR_ACCESS_DENIED);
    }
    // A read-only file is not replaced, although replacing it by name would
    // get past its attribute.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
      Fail<EFCreateError>(msg::SFCreateError, fileName, ERROR_ACCESS_DENIED);
    }
    // A linked source is written at its target and stays a link.
    finalPath_ = FinalPath(target.get());
    if (finalPath_.empty()) finalPath_ = SystemPath(fileName);
    target.Close();
    const std::string finalName = Narrow(finalPath_);
    temp_.reset(CreateScratchFile(finalName, tempName_));
    if (!temp_.ok()) Fail<EFCreateError>(msg::SFCreateError, fileName, ::GetLastError());
  }

  ~Impl() override {
    if (temp_.ok()) {
      temp_.Close();
      ::DeleteFileW(SystemPath(tempName_).c_str());
    }
  }

  std::size_t Read(void*, std::size_t) override { return 0; }
  void Write(const void* buffer, std::size_t count) override {
    WriteAll(temp_.get(), buffer, count);
  }

  void Commit() {
    DWORD error = 0;
    if (!::FlushFileBuffers(temp_.get())) error = ::GetLastError();
    if (!temp_.Close() && error == 0) error = ::GetLastError();
    const std::wstring temp = SystemPath(tempName_);
    // ReplaceFileW keeps the file's attributes, security and creation time;
    // a file that vanished meanwhile is simply created in its place.
    if (error == 0 && !::ReplaceFileW(finalPath_.c_str(), temp.c_str(), nullptr,
                                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      error = ::GetLastError();
      if (error == ERROR_FILE_NOT_FOUND &&
          ::MoveFileExW(temp.c_str(), finalPath_.c_str(), MOVEFILE_WRITE_THROUGH)) {
        error = 0;
      }
    }
    if (error != 0) {
      ::DeleteFileW(temp.c_str());
      Fail<EFCreateError>(msg::SFCreateError, fileName_, error);
    }
  }

 private:
  std::string fileName_;
  std::wstring finalPath_;
  std::string tempName_;
  Handle temp_;
};

TReplacementFile::TReplacementFile(const std::string& fileName)
    : impl_(std::make_unique<Impl>(fileName)) {}
TReplacementFile::~TReplacementFile() = default;
TStream& TReplacementFile::Stream() {
  return *impl_;
}
void TReplacementFile::Commit() {
  impl_->Commit();
}

}  // namespace rtl
