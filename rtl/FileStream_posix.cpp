/*
 * Reads and writes files through raw descriptors guarded by flock locks. The stream's constructor
 * gets its descriptor from OpenLocked, which opens, refuses folders and locks in that order; Read
 * and Write then pass straight to ReadSome and WriteAll. Failures to open travel as errno up to
 * Fail, which turns them into an exception with the full path, so the code in between must keep
 * errno intact.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rtl/Exceptions.h"
#include "rtl/FileIo_posix.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"
#include "rtl/Streams.h"

namespace rtl {

namespace posix {

std::string OpenErrorText(int error) {
  // flock with LOCK_NB reports this error when another open file holds a conflicting lock.
  if (error == EWOULDBLOCK) return msg::SSharingViolation;
  return SystemErrorMessage(error);
}

template <class E>
void Fail(const char* pattern, const std::string& fileName, int error) {
  throw E(Format(pattern, {ExpandPath(fileName, GetCurrentDir()), OpenErrorText(error)}));
}
// The header only declares the template, so other source files link against these two instances.
// Failing with another exception type needs another line here.
template void Fail<EFOpenError>(const char*, const std::string&, int);
template void Fail<EFCreateError>(const char*, const std::string&, int);

void CloseKeepingErrno(int fd) {
  // close may overwrite errno, which the caller still needs for its message.
  int saved = errno;
  ::close(fd);
  errno = saved;
}

int OpenLocked(const std::string& fileName, int flags, int lock, struct stat* info) {
  int fd = ::open(fileName.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat local;
  struct stat& st = info ? *info : local;
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return -1;
  }
  // A read-only open of a folder succeeds, so the folder has to be caught here.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  // A signal can interrupt flock, which is retried; a lock held elsewhere ends the loop at once
  // with -1.
  while (::flock(fd, lock | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    CloseKeepingErrno(fd);
    return -1;
  }
  return fd;
}

void WriteAll(int fd, const void* buffer, std::size_t count) {
  const char* p = static_cast<const char*>(buffer);
  while (count > 0) {
    ssize_t n = ::write(fd, p, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EWriteError(std::string(msg::SWriteError) + ": " + SystemErrorMessage(errno));
    }
    // write may accept only part of the data; the loop goes on with the rest.
    p += n;
    count -= static_cast<std::size_t>(n);
  }
}

std::size_t ReadSome(int fd, void* buffer, std::size_t count) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, count);
    // Zero means end of file, and a result below count is no error.
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) {
      throw EReadError(std::string(msg::SReadError) + ": " + SystemErrorMessage(errno));
    }
  }
}

}  // namespace posix

using posix::Fail;
using posix::OpenLocked;
using posix::ReadSome;
using posix::WriteAll;

TFileStream::TFileStream(const std::string& fileName, FileMode mode) : fileName_(fileName) {
  if (mode == FileMode::OpenRead) {
    // O_NONBLOCK keeps the open of a FIFO from hanging; only regular files
    // are read, and for them the flag changes nothing.
    struct stat st;
    handle_ = OpenLocked(fileName, O_RDONLY | O_NONBLOCK, LOCK_SH, &st);
    if (handle_ < 0) Fail<EFOpenError>(msg::SFOpenError, fileName, errno);
    if (!S_ISREG(st.st_mode)) {
      ::close(handle_);
      // A constructor that throws runs no destructor, so the descriptor is closed by hand.
      handle_ = -1;
      throw EFOpenError(Format(msg::SFOpenError,
                               {ExpandPath(fileName, GetCurrentDir()), msg::SNotRegularFile}));
    }
    size_ = st.st_size;
    return;
  }
  // Empty the file only once the lock is ours, so that a file held by
  // another program keeps its content.
  handle_ = OpenLocked(fileName, O_RDWR | O_CREAT, LOCK_EX, nullptr);
  if (handle_ < 0) Fail<EFCreateError>(msg::SFCreateError, fileName, errno);
  if (::ftruncate(handle_, 0) != 0) {
    // Saved first because close may change errno.
    int error = errno;
    ::close(handle_);
    handle_ = -1;
    Fail<EFCreateError>(msg::SFCreateError, fileName, error);
  }
}

TFileStream::~TFileStream() {
  if (handle_ >= 0) ::close(handle_);
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
  return ReadSome(handle_, buffer, count);
}

void TFileStream::Write(const void* buffer, std::size_t count) {
  WriteAll(handle_, buffer, count);
}

}  // namespace rtl
