// A local file opened for reading only when it is a regular file: a device,
// FIFO, socket or folder counts as missing, so that nothing a stylesheet
// names can block a read or pull in a terminal's input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace xmlsvc::detail {

class RegularFile {
 public:
  // Null when `path` names no regular file or it cannot be opened. The
  // property is checked on the opened descriptor, so a name swapped for a
  // FIFO between the check and the open is refused too.
  static std::unique_ptr<RegularFile> Open(const std::string& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // Up to `count` bytes; 0 at the end; -1 when reading fails.
  int Read(char* buffer, int count);
  // A read callback for libxml2 with a RegularFile as context.
  static int ReadCallback(void* context, char* buffer, int count);

 private:
  // The platform's handle of the open file (a descriptor on POSIX), kept as
  // an integer so that this header names no system type.
  explicit RegularFile(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
};

}  // namespace xmlsvc::detail
