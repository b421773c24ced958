// One folder's listing, read in full when the folder is opened and sorted by
// name in byte order. It keeps the sub-folders and those files that a
// selector picks; only for them is the file system asked for details. Each
// kept file carries its identity, so that a walk can tell two names of one
// file apart from two files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fswalk/IdentitySet.h"

namespace fswalk {

// Chooses the files worth keeping by name.
class FileSelector {
 public:
  virtual bool Select(std::string_view name) = 0;

 protected:
  ~FileSelector() = default;
};

struct ListedEntry {
  std::string_view name;  // valid while the listing is open
  int attributes;         // FileAttribute bits
  std::int64_t size;
  std::int64_t lastWriteTime;  // 100-nanosecond intervals since 1601-01-01 UTC
  FileId id;                   // files only: of the file a link leads to
};

class DirListing {
 public:
  DirListing() = default;
  ~DirListing() { Close(); }
  DirListing(DirListing&& other) noexcept;
  DirListing& operator=(DirListing&& other) noexcept;
  DirListing(const DirListing&) = delete;
  DirListing& operator=(const DirListing&) = delete;

  // Opens the folder at `path` (links followed). False when it cannot be
  // opened; the listing is then empty.
  bool Open(const std::string& path);

  // Opens the sub-folder listed at `index` in `parent`, through the parent's
  // open folder while it has one and else at `path`, the sub-folder's path.
  bool OpenSubFolder(const DirListing& parent, std::size_t index, const std::string& path);

  // The opened folder's identity, the same however it was reached. Valid
  // after a successful Open until Close.
  FileId Id() const { return id_; }

  struct ReadOptions {
    // Keep the folder open after reading while it has sub-folders, so that
    // they can be opened through it.
    bool keepOpen = false;
    // Ask the file system for the size, last-write time and read-only bit of
    // every kept entry. Without it only links, entries whose kind the listing
    // does not tell, and files whose identity it does not tell carry them;
    // the others carry zeros.
    bool details = true;
  };

  // Reads the opened folder in full. An entry that carries the hidden or the
  // folder attribute is kept only when `attributes` holds that bit. Files are
  // kept when `selector` picks them; FIFOs, sockets, devices and dangling
  // links never are. A read that fails ends the listing where it stands.
  void Read(int attributes, FileSelector& selector, const ReadOptions& options);

  std::size_t Count() const { return records_.size(); }
  ListedEntry Entry(std::size_t index) const;

  // Forgets the entries and releases the folder.
  void Close() noexcept;

 private:
  struct Record {
    std::uint32_t nameOffset;  // into names_, which ends each name with '\0'
    std::uint32_t nameLength;
    int attributes;
    std::int64_t size;
    std::int64_t lastWriteTime;
    FileId id;
  };

  // The platform's handle of the open folder (a descriptor on POSIX), kept
  // as an integer so that this header names no system type.
  using Handle = std::intptr_t;
  static constexpr Handle kNoHandle = -1;

  bool Adopt(Handle handle) noexcept;
  void ReleaseHandle() noexcept;

  Handle handle_ = kNoHandle;
  FileId id_;
  std::string names_;
  std::vector<Record> records_;
};

}  // namespace fswalk
