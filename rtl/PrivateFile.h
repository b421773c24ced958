// Files that the program keeps for itself beside the pages (the record of
// what each page was made from): read and appended to only under their own
// name, never through a link.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rtl {

enum class PrivateRead {
  Read,
  Missing,
  // A link, folder, FIFO, device or anything else that is no plain file at
  // the name itself, or a file that could not be read.
  Unusable,
};

// Reads the whole file `path` into `content`, without following a link at
// the name and without waiting on a FIFO. Never throws for a file-system
// failure.
PrivateRead ReadPrivateFile(const std::string& path, std::string& content);

// An existing plain file opened to have bytes appended at its end, and to
// be read back at any place.
class AppendingFile {
 public:
  // Throws EFCreateError when `path` is missing, a link or no plain file,
  // or cannot be written.
  explicit AppendingFile(const std::string& path);
  ~AppendingFile();
  AppendingFile(const AppendingFile&) = delete;
  AppendingFile& operator=(const AppendingFile&) = delete;

  // Appends `bytes` in one write, so that a process killed after it
  // returns has them in the file. Throws EWriteError.
  void Append(std::string_view bytes);
  // The file's length: where the next Append begins.
  std::uint64_t Size() const { return size_; }
  // Reads `count` bytes at `offset` into `out`; false when the file holds
  // fewer there or cannot be read. Never throws for a file-system failure.
  bool ReadAt(std::uint64_t offset, std::size_t count, std::string& out) const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
  std::uint64_t size_ = 0;
};

}  // namespace rtl
