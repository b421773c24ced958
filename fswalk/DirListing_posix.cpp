#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "fswalk/DirListing.h"
#include "fswalk/WalkFiles.h"

namespace fswalk {

namespace {

constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
constexpr std::size_t kDirentBufferSize = 64 * 1024;

// Seconds from 1601-01-01 to 1970-01-01, both UTC.
constexpr std::int64_t kUnixEpochInFileTime = 11644473600;
constexpr std::int64_t kFileTimeTicksPerSecond = 10'000'000;

// The time as a count of 100-nanosecond intervals since 1601-01-01 UTC,
// held at the ends of the 64-bit range for times beyond it.
std::int64_t ToFileTime(const struct timespec& t) {
  std::int64_t ticks;
  if (__builtin_add_overflow(static_cast<std::int64_t>(t.tv_sec), kUnixEpochInFileTime, &ticks) ||
      __builtin_mul_overflow(ticks, kFileTimeTicksPerSecond, &ticks) ||
      __builtin_add_overflow(ticks, static_cast<std::int64_t>(t.tv_nsec / 100), &ticks)) {
    return t.tv_sec < 0 ? std::numeric_limits<std::int64_t>::min()
                        : std::numeric_limits<std::int64_t>::max();
  }
  return ticks;
}

// True when the folder lies on a file system whose listing numbers each file
// as stat does (the inode on the folder's device), so that a file's identity
// needs no question of its own. Elsewhere the listed number may differ: an
// overlay over several file systems lists a copied-up file by its upper inode
// and reports each layer's device, FUSE may list every file with one
// placeholder number, FAT-style file systems make numbers up per listing.
// Files there are asked about one by one.
bool ListingTellsFileIdentity(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<std::uint32_t>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
      return true;
    default:
      return false;
  }
}

FileId IdOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

void FileDetails::Load() const {
  if (loaded_) return;
  loaded_ = true;
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) return;
  size_ = static_cast<std::int64_t>(st.st_size);
  lastWriteTime_ = ToFileTime(st.st_mtim);
}

DirListing::DirListing(DirListing&& other) noexcept
    : handle_(other.handle_),
      id_(other.id_),
      names_(std::move(other.names_)),
      records_(std::move(other.records_)) {
  other.handle_ = -1;
}

DirListing& DirListing::operator=(DirListing&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    id_ = other.id_;
    names_ = std::move(other.names_);
    records_ = std::move(other.records_);
    other.handle_ = -1;
  }
  return *this;
}

bool DirListing::Open(const std::string& path) {
  Close();
  return Adopt(::open(path.c_str(), kOpenFlags));
}

bool DirListing::OpenSubFolder(const DirListing& parent, std::size_t index,
                               const std::string& path) {
  Close();
  if (parent.handle_ < 0) return Adopt(::open(path.c_str(), kOpenFlags));
  // Relative to the parent: no path lookup from the start folder again, and
  // no limit on the length of the whole path.
  const Record& record = parent.records_[index];
  return Adopt(::openat(parent.handle_, parent.names_.data() + record.nameOffset, kOpenFlags));
}

bool DirListing::Adopt(Handle fd) noexcept {
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  id_ = IdOf(st);
  return true;
}

void DirListing::Read(int attributes, FileSelector& selector, const ReadOptions& options) {
  names_.clear();
  records_.clear();
  if (handle_ < 0) return;
  bool anyFolder = false;
  const bool listedIdentity = ListingTellsFileIdentity(handle_);
  const auto buffer = std::make_unique_for_overwrite<char[]>(kDirentBufferSize);
  for (;;) {
    const ssize_t filled = ::getdents64(handle_, buffer.get(), kDirentBufferSize);
    if (filled <= 0) break;
    for (ssize_t offset = 0; offset < filled;) {
      const auto* dirent = reinterpret_cast<const struct dirent64*>(buffer.get() + offset);
      offset += dirent->d_reclen;
      const char* name = dirent->d_name;
      const std::size_t length = std::strlen(name);
      if (name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.'))) continue;
      int entryAttributes = name[0] == '.' ? faHidden : 0;
      if ((entryAttributes & faHidden) && !(attributes & faHidden)) continue;

      const unsigned char type = dirent->d_type;
      bool folder;
      struct stat st;
      bool haveStat = false;
      if (type == DT_DIR || type == DT_REG) {
        // The listing tells the kind: files are chosen by name before the
        // file system is asked anything more.
        folder = type == DT_DIR;
        if (folder ? !(attributes & faDirectory) : !selector.Select({name, length})) continue;
        if (options.details || (!folder && !listedIdentity)) {
          if (::fstatat(handle_, name, &st, 0) != 0) continue;  // gone meanwhile
          if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) continue;
          haveStat = true;
        }
      } else if (type == DT_LNK || type == DT_UNKNOWN) {
        if (::fstatat(handle_, name, &st, 0) != 0) continue;  // a dangling link
        folder = S_ISDIR(st.st_mode);
        if (!folder && !S_ISREG(st.st_mode)) continue;  // leads to a FIFO, socket or device
        if (folder ? !(attributes & faDirectory) : !selector.Select({name, length})) continue;
        haveStat = true;
      } else {
        continue;  // FIFOs, sockets and devices: opening one could block
      }

      Record record{static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(length),
                    entryAttributes, 0, 0, {}};
      if (folder) {
        record.attributes |= faDirectory;
        anyFolder = true;
      }
      if (haveStat) {
        if (!(st.st_mode & S_IWUSR)) record.attributes |= faReadOnly;
        if (!folder) record.size = static_cast<std::int64_t>(st.st_size);
        record.lastWriteTime = ToFileTime(st.st_mtim);
        if (!folder) record.id = IdOf(st);
      } else if (!folder) {
        record.id = {id_.device, static_cast<std::uint64_t>(dirent->d_ino)};
      }
      records_.push_back(record);
      names_.append(name, length + 1);  // with its '\0', for openat
    }
  }
  const char* names = names_.data();
  std::sort(records_.begin(), records_.end(), [names](const Record& a, const Record& b) {
    return std::string_view(names + a.nameOffset, a.nameLength) <
           std::string_view(names + b.nameOffset, b.nameLength);
  });
  if (!options.keepOpen || !anyFolder) ReleaseHandle();
}

ListedEntry DirListing::Entry(std::size_t index) const {
  const Record& r = records_[index];
  return {std::string_view(names_.data() + r.nameOffset, r.nameLength), r.attributes, r.size,
          r.lastWriteTime, r.id};
}

void DirListing::Close() noexcept {
  ReleaseHandle();
  id_ = {};
  names_.clear();
  records_.clear();
}

void DirListing::ReleaseHandle() noexcept {
  if (handle_ >= 0) {
    ::close(handle_);  // nothing to do about a failing close of a folder
    handle_ = -1;
  }
}

}  // namespace fswalk
