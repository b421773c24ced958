// Descriptor-level helpers shared by the POSIX file streams and safe writes.
// POSIX-only: included by *_posix.cpp files alone.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace rtl::posix {

// The text for a failed open: a lock held by another program reads as the
// sharing violation it stands for, anything else as the system's text.
std::string OpenErrorText(int error);

// Throws E with `pattern` ("...\"%s\". %s") filled with the full path of
// `fileName` and OpenErrorText(error).
template <class E>
[[noreturn]] void Fail(const char* pattern, const std::string& fileName, int error);

// Opens `fileName` with `flags` (O_CLOEXEC added) and takes the flock `lock`
// without waiting; a folder is refused with EISDIR. -1 with errno set when
// anything fails. `info`, when given, receives the open file's status.
int OpenLocked(const std::string& fileName, int flags, int lock, struct stat* info);

// Closes `fd` without disturbing errno.
void CloseKeepingErrno(int fd);

// Owns a descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes, reporting the result.
  int Close() {
    int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Writes all bytes or throws EWriteError.
void WriteAll(int fd, const void* buffer, std::size_t count);
// Reads up to `count` bytes, retrying on EINTR; throws EReadError.
std::size_t ReadSome(int fd, void* buffer, std::size_t count);

}  // namespace rtl::posix
