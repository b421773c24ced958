// Depth-first walk of a folder tree that reports every file whose name
// matches a file-name mask.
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

// Called once per matching file with its path as the walk builds it from the
// start folder, its last-write time (100-nanosecond intervals since
// 1601-01-01 UTC; the reference is valid during the call only) and its size.
// Returning false stops the walk. An empty function is never called.
using FileFoundCallback = std::function<bool(const std::string& fileName,
                                             const std::int64_t& lastWriteTime, std::int64_t size)>;

// Walks `folder` and every folder below it. Returns true when the walk ran to
// its end, false when the callback stopped it. Throws rtl::EOSError when the
// folder does not exist and rtl::EMaskException when the mask is invalid.
bool WalkFiles(const std::string& folder, const std::string& mask, int attributes,
               const FileFoundCallback& callback);

// Called once per matching file with its path only.
using FileNameCallback = std::function<bool(const std::string& fileName)>;

// The same walk as WalkFiles (order, names, result and faults alike) for a
// caller that needs no sizes or times: the file system is then not asked
// about each matching file, which is most of a walk's cost in a large tree.
bool WalkFileNames(const std::string& folder, const std::string& mask, int attributes,
                   const FileNameCallback& callback);

}  // namespace fswalk
