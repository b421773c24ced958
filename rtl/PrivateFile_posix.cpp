/*
 * Reads a whole file, or opens one for appending and positioned reads, after checking on the open
 * descriptor that it is a regular file. AppendingFile forwards to Impl, which owns the descriptor
 * and measures the length once, at opening; from then on size_ advances with each Append that
 * returns. Bytes that anything else adds to the file are not counted.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rtl/Exceptions.h"
#include "rtl/FileIo_posix.h"
#include "rtl/Messages.h"
#include "rtl/PrivateFile.h"

namespace rtl {

PrivateRead ReadPrivateFile(const std::string& path, std::string& content) {
  content.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // With O_NOFOLLOW a link at the name fails with ELOOP, so even a dangling one is Unusable, not
  // Missing.
  if (fd < 0) return errno == ENOENT ? PrivateRead::Missing : PrivateRead::Unusable;
  PrivateRead outcome = PrivateRead::Unusable;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    try {
      content.resize(static_cast<std::size_t>(st.st_size));
      std::size_t have = 0;
      while (have < content.size()) {
        const std::size_t n = posix::ReadSome(fd, content.data() + have, content.size() - have);
        if (n == 0) break;
        have += n;
      }
      // The file may have shrunk since fstat: if 100 bytes were expected and 60 came, content
      // keeps 60.
      content.resize(have);
      outcome = PrivateRead::Read;
    } catch (const Exception&) {
      content.clear();
    }
  }
  ::close(fd);
  return outcome;
}

class AppendingFile::Impl {
 public:
  explicit Impl(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd_);
      fd_ = -1;
      // Set after close, which may itself change errno; Fail reports this value below.
      errno = EINVAL;
    }
    if (fd_ < 0) posix::Fail<EFCreateError>(msg::SFCreateError, path, errno);
    size = static_cast<std::uint64_t>(st.st_size);
  }
  ~Impl() { ::close(fd_); }
  void Append(std::string_view bytes) { posix::WriteAll(fd_, bytes.data(), bytes.size()); }
  bool ReadAt(std::uint64_t offset, std::size_t count, std::string& out) const {
    out.resize(count);
    std::size_t have = 0;
    while (have < count) {
      // pread may return less than asked: after 4 of 10 bytes, the next call asks for 6 at offset
      // + 4. Zero means the end of the file.
      const ssize_t n = ::pread(fd_, out.data() + have, count - have,
                                static_cast<off_t>(offset + have));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      have += static_cast<std::size_t>(n);
    }
    return true;
  }
  std::uint64_t size = 0;

 private:
  int fd_ = -1;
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
