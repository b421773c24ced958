/*
 * Makes FIFOs and listening local sockets, and holds a FIFO open at both ends. The constructors
 * throw nothing on failure: a descriptor stays at -1, and the destructors close only what was
 * opened.
 */
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "SpecialFiles.h"

namespace xmlsvctest {

bool MakeFifo(const std::string& path) {
  return ::mkfifo(path.c_str(), 0600) == 0;
}

LocalSocketFile::LocalSocketFile(const std::string& path) {
  sockaddr_un address{};
  // sun_path must also hold the terminating zero, so a path of exactly its size is already too
  // long.
  if (path.size() >= sizeof address.sun_path) return;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  descriptor_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor_ < 0) return;
  if (::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(descriptor_, 1) != 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
}

LocalSocketFile::~LocalSocketFile() {
  // Closing ends the listening but leaves the entry at the path.
  if (descriptor_ >= 0) ::close(descriptor_);
}

FifoWriter::FifoWriter(const std::string& path) {
  // Opening the read end first lets the write end open without waiting.
  reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // A non-blocking open for writing fails when the FIFO has no reader, so `reader_` has to be open
  // by now.
  writer_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
}

FifoWriter::~FifoWriter() {
  if (writer_ >= 0) ::close(writer_);
  if (reader_ >= 0) ::close(reader_);
}

}  // namespace xmlsvctest
