// What tells one state of a file from another without reading it: its size,
// its modification and change times and its identity on the volume. Two
// stamps are compared for equality only; a clock that went backwards still
// makes a different stamp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rtl {

struct FileStamp {
  std::uint64_t size = 0;
  // Nanoseconds since the system's epoch; the change time moves whenever the
  // file's content or attributes change, even when the modification time is
  // set back (cp -p).
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  std::uint64_t volume = 0;
  std::uint64_t file = 0;  // inode, or file ID
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file that `path` names, links followed; nullopt
// when nothing is there or it is no regular file (a folder, device or FIFO),
// as every reader of the run takes such a file for missing.
std::optional<FileStamp> StampOf(const std::string& path);

}  // namespace rtl
