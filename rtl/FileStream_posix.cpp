#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"
#include "rtl/Streams.h"

namespace rtl {

namespace {

template <class E>
[[noreturn]] void Fail(const char* pattern, const std::string& fileName, int error) {
  throw E(Format(pattern, {ExpandPath(fileName, GetCurrentDir()), SystemErrorMessage(error)}));
}

void CloseKeepingErrno(int fd) {
  int saved = errno;
  ::close(fd);
  errno = saved;
}

// Opens `fileName` with `flags` and takes a lock without waiting; -1 with
// errno set when either fails.
int OpenLocked(const std::string& fileName, int flags, int lock) {
  int fd = ::open(fileName.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return -1;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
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
    p += n;
    count -= static_cast<std::size_t>(n);
  }
}

std::size_t ReadSome(int fd, void* buffer, std::size_t count) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, count);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) {
      throw EReadError(std::string(msg::SReadError) + ": " + SystemErrorMessage(errno));
    }
  }
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, FileMode mode) : fileName_(fileName) {
  if (mode == FileMode::OpenRead) {
    fd_ = OpenLocked(fileName, O_RDONLY | O_NONBLOCK, LOCK_SH);
    if (fd_ < 0) Fail<EFOpenError>(msg::SFOpenError, fileName, errno);
    // O_NONBLOCK only keeps the open of a FIFO from hanging; reads block.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return;
  }
  // Empty the file only once the lock is ours, so that a file held by
  // another program keeps its content.
  fd_ = OpenLocked(fileName, O_RDWR | O_CREAT, LOCK_EX);
  if (fd_ < 0) Fail<EFCreateError>(msg::SFCreateError, fileName, errno);
  if (::ftruncate(fd_, 0) != 0) {
    int error = errno;
    ::close(fd_);
    fd_ = -1;
    Fail<EFCreateError>(msg::SFCreateError, fileName, error);
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
  return ReadSome(fd_, buffer, count);
}

void TFileStream::Write(const void* buffer, std::size_t count) {
  WriteAll(fd_, buffer, count);
}

class TReplacementFile::Impl final : public TStream {
 public:
  explicit Impl(const std::string& fileName) : fileName_(fileName) {
    // The lock on the file itself keeps another program's open from being
    // overtaken; it is held until the replacement is done.
    targetFd_ = OpenLocked(fileName, O_RDONLY | O_NONBLOCK, LOCK_EX);
    if (targetFd_ < 0) Fail<EFCreateError>(msg::SFCreateError, fileName, errno);
    struct stat st;
    if (::fstat(targetFd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      int error = errno ? errno : EINVAL;
      ::close(targetFd_);
      Fail<EFCreateError>(msg::SFCreateError, fileName, error);
    }
    // Renaming over the file would get past its own permission bits: a file
    // that may not be written is not replaced either.
    if (::faccessat(AT_FDCWD, fileName.c_str(), W_OK, AT_EACCESS) != 0) {
      int error = errno;
      ::close(targetFd_);
      Fail<EFCreateError>(msg::SFCreateError, fileName, error);
    }
    mode_ = st.st_mode & 07777;
    std::string folder = FolderPart(fileName);
    tempName_ = IncludeTrailingDelimiter(folder) + "." + NamePart(fileName) + ".XXXXXX";
    tempFd_ = ::mkostemp(tempName_.data(), O_CLOEXEC);
    if (tempFd_ < 0) {
      int error = errno;
      ::close(targetFd_);
      Fail<EFCreateError>(msg::SFCreateError, fileName, error);
    }
  }

  ~Impl() override {
    if (tempFd_ >= 0) {
      ::close(tempFd_);
      ::unlink(tempName_.c_str());
    }
    if (targetFd_ >= 0) ::close(targetFd_);
  }

  std::size_t Read(void*, std::size_t) override { return 0; }
  void Write(const void* buffer, std::size_t count) override { WriteAll(tempFd_, buffer, count); }

  void Commit() {
    int error = 0;
    if (::fchmod(tempFd_, mode_) != 0 || ::fsync(tempFd_) != 0) error = errno;
    if (::close(tempFd_) != 0 && error == 0) error = errno;
    tempFd_ = -1;
    if (error == 0 && ::rename(tempName_.c_str(), fileName_.c_str()) != 0) error = errno;
    if (error != 0) {
      ::unlink(tempName_.c_str());
      Fail<EFCreateError>(msg::SFCreateError, fileName_, error);
    }
  }

 private:
  std::string fileName_;
  std::string tempName_;
  int targetFd_ = -1;
  int tempFd_ = -1;
  mode_t mode_ = 0644;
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
