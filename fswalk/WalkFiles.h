// Depth-first walk of a folder tree that reports every file whose name
// matches a file-name mask, each real folder and file once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fswalk {

// Attribute bits of a listed entry.
enum FileAttribute : int {
  faReadOnly = 1,
  faHidden = 2,
  faSysFile = 4,
  faVolumeID = 8,
  faDirectory = 16,
  faArchive = 32,
  faAnyFile = 63,
};

// The last-write time and size of a reported file. The file system is asked
// for them only when the callback reads one, so a walk whose callback needs
// names only costs no more than the listings. Valid during the call only.
class FileDetails {
 public:
  explicit FileDetails(const std::string& path) : path_(path) {}
  // 100-nanosecond intervals since 1601-01-01 UTC.
  const std::int64_t& LastWriteTime() const {
    Load();
    return lastWriteTime_;
  }
  std::int64_t Size() const {
    Load();
    return size_;
  }

 private:
  // Reads both values; a file that has gone meanwhile gives zeros.
  void Load() const;

  const std::string& path_;
  mutable bool loaded_ = false;
  mutable std::int64_t lastWriteTime_ = 0;
  mutable std::int64_t size_ = 0;
};

// Called once per matching file with its path as the walk builds it from the
// start folder, and its details. Returning false stops the walk. An empty
// function is never called.
using FileFoundCallback =
    std::function<bool(const std::string& fileName, const FileDetails& details)>;

// Walks `folder` and every folder below it, depth-first, each folder's
// entries in byte order of their names. Links to folders are followed, but
// each real folder (device and inode) is entered once per call, under the
// first path that reaches it; a link to a folder entered already counts as
// an empty folder, so cycles and diamonds of links end. Likewise each real
// file is reported once per call, under its first matching path; later names
// of it (hard links, links) are passed over. Temporary files that runs write
// through (rtl::IsScratchName) and the state file of update runs
// (rtl::IsStateFileName) are never reported, whatever the mask.
//
// Returns true when the walk ran to its end, false when the callback stopped
// it. Throws rtl::EOSError when the folder does not exist and
// rtl::EMaskException when the mask is invalid.
bool WalkFiles(const std::string& folder, const std::string& mask, int attributes,
               const FileFoundCallback& callback);

}  // namespace fswalk
