#include "fswalk/WalkFiles.h"

#include <cstddef>
#include <vector>

#include "fswalk/DirListing.h"
#include "fswalk/IdentitySet.h"
#include "fswalk/LowerCase.h"
#include "fswalk/Mask.h"
#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"
#include "rtl/ScratchName.h"

namespace fswalk {

namespace {

// Folders this close to the start keep their listing open so that their
// sub-folders are opened relative to them; deeper ones are opened by path,
// which keeps the number of open descriptors bounded however deep the tree.
constexpr std::size_t kMaxHeldFolders = 128;

// A file matches when its lower-cased name equals the lower-cased mask, or
// when the compiled mask accepts the name as listed. Temporary files that a
// run writes through never match: a run killed midway may leave one behind;
// nor does the state file of update runs.
class MaskSelector final : public FileSelector {
 public:
  MaskSelector(const Mask& mask, const std::string& lowerMask)
      : mask_(mask), lowerMask_(lowerMask) {}

  bool Select(std::string_view name) override {
    // Only names with a leading dot can be temporary or the state file; the
    // others pay nothing.
    if (name.front() == '.' && (rtl::IsScratchName(name) || rtl::IsStateFileName(name))) {
      return false;
    }
    if (mask_.Matches(name)) return true;
    if (lowerMask_.empty()) return false;
    LowerCaseUtf8(name, lowerName_);
    return lowerName_ == lowerMask_;
  }

 private:
  const Mask& mask_;
  const std::string& lowerMask_;
  std::string lowerName_;
};

// The state of one walk: a stack of open folder levels, innermost last, and
// the identities of every folder entered and every file reported so far.
class FolderWalk {
 public:
  FolderWalk(int attributes, MaskSelector& selector)
      : attributes_(attributes), selector_(selector) {}

  // Closes whatever is still open, innermost first, whichever way the walk
  // ended.
  ~FolderWalk() {
    while (depth_ > 0) levels_[--depth_].listing.Close();
  }

  FolderWalk(const FolderWalk&) = delete;
  FolderWalk& operator=(const FolderWalk&) = delete;

  // Calls report(path) for every matching file; returns false as soon as a
  // call does.
  template <typename Report>
  bool Run(const std::string& start, const Report& report) {
    path_ = start;
    EnterFolder(0);
    while (depth_ > 0) {
      Level& level = levels_[depth_ - 1];
      if (level.next == level.listing.Count()) {
        LeaveFolder();
        continue;
      }
      const std::size_t index = level.next++;
      const ListedEntry entry = level.listing.Entry(index);
      path_.resize(level.prefixLength);
      path_.append(entry.name);
      if (entry.attributes & faDirectory) {
        // Pre-order: the whole sub-tree comes before the next entry here.
        EnterFolder(index);
        continue;
      }
      // Another name (a hard link or a link) of a file reported already.
      if (!reportedFiles_.Insert(entry.id)) continue;
      if (!report(path_)) return false;
    }
    return true;
  }

 private:
  struct Level {
    DirListing listing;
    std::size_t next = 0;          // the next entry to examine
    std::size_t prefixLength = 0;  // the folder's path and its separator in path_
  };

  // Pushes a level for the folder whose path is in path_ and that the level
  // above (if any) lists at `index`.
  void EnterFolder(std::size_t index) {
    if (depth_ == levels_.size()) levels_.emplace_back();
    Level& level = levels_[depth_];
    const bool opened =
        depth_ == 0 ? level.listing.Open(path_)
                    : level.listing.OpenSubFolder(levels_[depth_ - 1].listing, index, path_);
    if (opened) {
      if (enteredFolders_.Insert(level.listing.Id())) {
        level.listing.Read(attributes_, selector_,
                           {.keepOpen = depth_ < kMaxHeldFolders, .details = false});
      } else {
        // Walked already under an earlier path, or on the stack now (a link
        // back into the walk): it counts as empty, so cycles and diamonds of
        // links end.
        level.listing.Close();
      }
    }
    level.next = 0;
    if (path_.empty() || !rtl::IsPathDelimiter(path_.back())) path_ += rtl::kPathDelim;
    level.prefixLength = path_.size();
    ++depth_;
  }

  void LeaveFolder() { levels_[--depth_].listing.Close(); }

  const int attributes_;
  MaskSelector& selector_;
  // Levels beyond depth_ are kept for their buffers.
  std::vector<Level> levels_;
  std::size_t depth_ = 0;
  // The path being examined; the callback gets it as the file name.
  std::string path_;
  IdentitySet enteredFolders_;
  IdentitySet reportedFiles_;
};

// Checks the start folder, compiles the mask and walks.
template <typename Report>
bool Walk(const std::string& folder, const std::string& mask, int attributes,
          const Report& report) {
  const std::string lowerMask = LowerCaseUtf8(mask);

  // "docs/" walks as "docs"; "/" stays the root, and "C:\" becomes "C:".
  std::string start = folder;
  if (start.size() > 1 && rtl::IsPathDelimiter(start.back())) start.pop_back();
  if (!rtl::DirectoryExists(start)) {
    throw rtl::EOSError(rtl::Format(msg::SPathNotFound, {start}));
  }

  const Mask compiled(mask.empty() ? std::string("*.*") : mask);
  MaskSelector selector(compiled, lowerMask);
  FolderWalk walk(attributes, selector);
  return walk.Run(start, report);
}

}  // namespace

bool WalkFiles(const std::string& folder, const std::string& mask, int attributes,
               const FileFoundCallback& callback) {
  return Walk(folder, mask, attributes, [&](const std::string& path) {
    return !callback || callback(path, FileDetails(path));
  });
}

}  // namespace fswalk
