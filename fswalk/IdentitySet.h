// Identities of files and folders (device and inode), and a set of them that
// only grows: what one walk remembers of the folders it has entered and the
// files it has reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fswalk {

// The same for every name and every link that leads to the file or folder.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// File systems give the files of one folder mostly neighbouring inode
// numbers, so the set keeps runs of 64 numbers as one bit mask, in an open
// addressing table: a walk over a large tree remembers every file in a table
// that stays small and costs no allocation per file.
// Not safe to share between threads; each walk owns its own.
class IdentitySet {
 public:
  // Adds `id`; false when it was there already.
  bool Insert(const FileId& id);
  std::size_t Size() const { return size_; }

 private:
  struct Slot {
    std::uint64_t device;
    std::uint64_t block;  // the inode number without its low six bits
    std::uint64_t bits;   // one per inode of the block; none in an empty slot
  };

  void Grow();
  std::size_t Home(std::uint64_t device, std::uint64_t block) const;

  std::vector<Slot> slots_;
  std::size_t usedSlots_ = 0;
  std::size_t size_ = 0;
};

}  // namespace fswalk
