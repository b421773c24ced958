#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "xmlsvc/RegularFile.h"

namespace xmlsvc::detail {

std::unique_ptr<RegularFile> RegularFile::Open(const std::string& path) {
  struct stat before {};
  // Opening some devices has effects of its own: look before opening.
  if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return nullptr;
  // O_NONBLOCK: should the name have become a FIFO meanwhile, the open does
  // not wait for a writer; on a regular file the flag changes nothing.
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return nullptr;
  struct stat opened {};
  if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<RegularFile>(new RegularFile(descriptor));
}

RegularFile::~RegularFile() {
  ::close(handle_);
}

int RegularFile::Read(char* buffer, int count) {
  if (count <= 0) return 0;
  ssize_t got;
  do {
    got = ::read(handle_, buffer, static_cast<std::size_t>(count));
  } while (got < 0 && errno == EINTR);
  return got < 0 ? -1 : static_cast<int>(got);
}

int RegularFile::ReadCallback(void* context, char* buffer, int count) {
  return static_cast<RegularFile*>(context)->Read(buffer, count);
}

}  // namespace xmlsvc::detail
