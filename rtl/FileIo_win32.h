// Handle-level helpers shared by the Windows file streams and safe writes.
// Windows-only: included by *_win32.cpp files alone.
#pragma once

#include <windows.h>

#include <string>

namespace rtl::win32 {

// Owns a file handle.
class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() { Reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  void Reset(HANDLE h = INVALID_HANDLE_VALUE) {
    if (ok()) ::CloseHandle(h_);
    h_ = h;
  }
  HANDLE Release() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }
  // Closes, reporting the result (false with GetLastError set).
  bool Close() {
    const bool closed = !ok() || ::CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE h_;
};

// Opens with share mode 0: the open fails while another program has the
// file open, and no other open succeeds while this one lasts.
HANDLE OpenUnshared(const std::string& fileName, DWORD access, DWORD disposition, DWORD flags = 0);

// Opens an existing file for reading, sharing it with other readers only:
// the open fails while any program has the file open for writing, and no
// open for writing succeeds while this one lasts. (The POSIX build's shared
// lock; the workers of one run read a shared stylesheet at the same time.)
HANDLE OpenForReading(const std::string& fileName, DWORD flags = 0);

// Devices (CON, NUL, COM1 ...), pipes and folders are no regular files.
bool IsDiskFile(HANDLE h);

// Throws E with `pattern` ("...\"%s\". %s") filled with the full path of
// `fileName` and the system's text for `error`.
template <class E>
[[noreturn]] void Fail(const char* pattern, const std::string& fileName, DWORD error);

// Throws E with `pattern` filled with the full path and `text`.
template <class E>
[[noreturn]] void FailWith(const char* pattern, const std::string& fileName, const char* text);

// Writes all bytes or throws EWriteError.
void WriteAll(HANDLE h, const void* buffer, std::size_t count);
// Reads up to `count` bytes; throws EReadError.
std::size_t ReadSome(HANDLE h, void* buffer, std::size_t count);

}  // namespace rtl::win32
