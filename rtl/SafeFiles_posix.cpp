#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <unordered_map>

#include "rtl/Exceptions.h"
#include "rtl/FileIo_posix.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"
#include "rtl/SafeFiles.h"
#include "rtl/InFlight.h"
#include "rtl/ScratchName.h"

namespace rtl {

namespace {

using posix::Descriptor;
using posix::Fail;
using posix::WriteAll;

WriteStepHook stepHook = nullptr;

void Step(const char* name) {
  if (stepHook) stepHook(name);
}

// Creates a scratch file of `kind` beside `path`, exclusively, with `mode`
// less the umask, and locks it, which marks it as in use for
// RemoveStaleScratchFiles. A temporary one is recorded for EndAtOnce. -1
// with errno set on failure.
int CreateScratch(const std::string& path, ScratchKind kind, mode_t mode, std::string& name) {
  WriteInFlight write;
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::minstd_rand random(std::random_device{}());
  name = ScratchTemplate(path, kind);
  const std::size_t first = name.size() - ScratchSuffixLength - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = first; i < first + 6; ++i) name[i] = kChars[random() % (sizeof kChars - 1)];
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX | LOCK_NB);
      if (kind == ScratchKind::Temporary) RecordTemporaryFile(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// A scratch file for rewriting `path` that cannot be created: a folder that
// may not be written says so (the file itself may well be writable);
// anything else names the file, as an open would.
[[noreturn]] void FailScratch(const std::string& path, int error) {
  if (error == EACCES || error == EPERM || error == EROFS) {
    std::string folder = FolderPart(path);
    throw EFCreateError(Format(msg::SFolderNotWritable,
                               {ExpandPath(folder.empty() ? "." : folder, GetCurrentDir()),
                                SystemErrorMessage(error)}));
  }
  Fail<EFCreateError>(msg::SFCreateError, path, error);
}

// Copies every extended attribute (ACL entries included, which live there)
// from one open file to another. False when one cannot be copied.
bool CopyExtendedAttributes(int from, int to) {
  ssize_t size = ::flistxattr(from, nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::string names(static_cast<std::size_t>(size), '\0');
  size = ::flistxattr(from, names.data(), names.size());
  if (size < 0) return false;
  names.resize(static_cast<std::size_t>(size));
  std::string value;
  for (std::size_t pos = 0; pos < names.size(); pos = names.find('\0', pos) + 1) {
    const char* name = names.c_str() + pos;
    ssize_t length = ::fgetxattr(from, name, nullptr, 0);
    if (length < 0) return false;
    value.resize(static_cast<std::size_t>(length));
    length = ::fgetxattr(from, name, value.data(), value.size());
    if (length < 0 || ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(length), 0) != 0) {
      return false;
    }
  }
  return true;
}

// Copies the whole content of `from` (read from its start) into `to`.
void CopyContent(int from, int to) {
  char buffer[65536];
  off_t offset = 0;
  for (;;) {
    ssize_t n = ::pread(from, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError(std::string(msg::SReadError) + ": " + SystemErrorMessage(errno));
    if (n == 0) return;
    WriteAll(to, buffer, static_cast<std::size_t>(n));
    offset += n;
  }
}

// Rewrites `target`, whose other names must keep seeing it, in place. A
// backup of the old content stays beside it until the new one is on disk.
void RewriteInPlace(const std::string& fileName, const std::string& target, int lockedFd,
                    std::string_view content) {
  Descriptor file(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  if (file.get() < 0) Fail<EFCreateError>(msg::SFCreateError, fileName, errno);
  std::string backupName;
  // The backup holds the old content: for the user's eyes only.
  Descriptor backup(CreateScratch(target, ScratchKind::Backup, 0600, backupName));
  if (backup.get() < 0) FailScratch(target, errno);
  try {
    CopyContent(lockedFd, backup.get());
    if (::fsync(backup.get()) != 0) Fail<EFCreateError>(msg::SFCreateError, fileName, errno);
  } catch (...) {
    ::unlink(backupName.c_str());
    throw;
  }
  Step("backup-written");
  // From here on a failure leaves the backup for the user.
  if (::ftruncate(file.get(), 0) != 0) Fail<EFCreateError>(msg::SFCreateError, fileName, errno);
  Step("truncated");
  WriteAll(file.get(), content.data(), content.size());
  if (::fsync(file.get()) != 0) Fail<EFCreateError>(msg::SFCreateError, fileName, errno);
  Step("rewritten");
  ::unlink(backupName.c_str());
}

// True when the file open at `fd`, read from its current position to its
// end, holds exactly `expected`. False on a read error.
bool HoldsExactly(int fd, std::string_view expected) {
  char chunk[65536];
  std::size_t at = 0;
  for (;;) {
    // One byte more than is left shows a longer file in the same read.
    const std::size_t wanted = std::min(sizeof chunk, expected.size() - at + 1);
    const ssize_t n = ::read(fd, chunk, wanted);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    const auto got = static_cast<std::size_t>(n);
    if (got > expected.size() - at || std::memcmp(chunk, expected.data() + at, got) != 0) {
      return false;
    }
    at += got;
    // A short read of a regular file is its end.
    if (got < wanted) return at == expected.size();
  }
}

bool HasExtendedAttributes(int fd) {
  const ssize_t size = ::flistxattr(fd, nullptr, 0);
  return size < 0 ? errno != ENOTSUP : size > 0;
}

std::string FolderOfPage(const std::string& fileName) {
  std::string folder = FolderPart(fileName);
  return folder.empty() ? std::string(".") : folder;
}

}  // namespace

std::optional<FileId> GetFileId(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class OutputFile::Impl final : public TStream {
 public:
  explicit Impl(const std::string& fileName) : fileName_(fileName) {
    struct stat st;
    if (::lstat(fileName.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) Fail<EFCreateError>(msg::SFCreateError, fileName, EISDIR);
      if (S_ISREG(st.st_mode)) {
        // An old page stays locked until it is replaced, so that a program
        // holding it keeps it; one that may not be written is not replaced.
        struct stat held;
        heldFd_.Reset(posix::OpenLocked(fileName, O_RDONLY | O_NONBLOCK | O_NOFOLLOW, LOCK_EX,
                                        &held));
        if (heldFd_.get() < 0) Fail<EFCreateError>(msg::SFCreateError, fileName, errno);
        if (::faccessat(AT_FDCWD, fileName.c_str(), W_OK, AT_EACCESS) != 0) {
          Fail<EFCreateError>(msg::SFCreateError, fileName, errno);
        }
        keptMode_ = st.st_mode & 0777;
        // A page that no other name shares and whose mode the new one would
        // take as it is may stay, should the new bytes equal its bytes.
        if (held.st_nlink == 1 && (held.st_mode & 07000) == 0 &&
            held.st_size <= static_cast<off_t>(kCompareLimit)) {
          oldPage_ = held;
        }
      }
      // A link, or anything else at the name, is replaced as a name.
    }
    // A re-run mostly leaves its pages as they were: the temporary file
    // waits until the new page differs, where what it would start with is
    // known from the folder. It creates and removes a name in the folder,
    // which costs more than the comparison.
    if (oldPage_ && WouldMatchANewFile()) return;
    CreateTemporary();
  }

  ~Impl() override { RemoveTemporary(); }

  std::size_t Read(void*, std::size_t) override { return 0; }
  // Pages arrive in small pieces; they reach the file in large ones.
  void Write(const void* buffer, std::size_t count) override {
    buffer_.append(static_cast<const char*>(buffer), count);
    if (oldPage_) {
      // Held whole while it may still equal the old page.
      if (buffer_.size() <= static_cast<std::size_t>(oldPage_->st_size)) return;
      oldPage_.reset();
    }
    // Without a temporary file yet the page stays in memory until Commit:
    // only there may making one fail, with the message it has at the start.
    if (buffer_.size() >= kFlushSize && tempFd_.get() >= 0) Flush();
  }

  FileId Commit() {
    if (oldPage_ && OldPageIsTheSame()) return KeepOldPage();
    oldPage_.reset();
    if (tempFd_.get() < 0) {
      // As when the temporary file cannot be made at the start, the old
      // page stays.
      keepName_ = true;
      CreateTemporary();
      keepName_ = false;
    }
    Flush();
    Step("output-written");
    int error = 0;
    struct stat st;
    if ((keptMode_ && ::fchmod(tempFd_.get(), *keptMode_) != 0) || ::fstat(tempFd_.get(), &st) != 0) {
      error = errno;
    }
    if (tempFd_.Close() != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(tempName_.c_str(), fileName_.c_str()) != 0) error = errno;
    if (error != 0) {
      RemoveTemporary();
      Fail<EFCreateError>(msg::SFCreateError, fileName_, error);
    }
    ForgetTemporaryFile(tempName_);
    tempName_.clear();
    heldFd_.Reset();
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  }

  void Discard() noexcept {
    RemoveTemporary();
    if (!keepName_) ::unlink(fileName_.c_str());
    heldFd_.Reset();
  }

 private:
  // What a file that this thread creates in a folder starts with there: its
  // owner and group (the folder's set-group-ID bit and the mount decide the
  // group) and whether it has extended attributes (a default ACL, a security
  // label). Learnt from a temporary file made there, and trusted while the
  // folder's status, its change time included, stays as it was then: a new
  // mode, owner, group or ACL of the folder changes that time.
  struct NewFileTraits {
    struct stat folder;
    uid_t owner;
    gid_t group;
    bool plain;  // no extended attributes

    bool StillHolds(const struct stat& now) const {
      return now.st_dev == folder.st_dev && now.st_ino == folder.st_ino &&
             now.st_mode == folder.st_mode && now.st_uid == folder.st_uid &&
             now.st_gid == folder.st_gid && now.st_ctim.tv_sec == folder.st_ctim.tv_sec &&
             now.st_ctim.tv_nsec == folder.st_ctim.tv_nsec;
    }
  };

  // Per thread, by folder name: pages are written by one thread at a time
  // each, and a run touches few folders.
  static inline thread_local std::unordered_map<std::string, NewFileTraits> newFileTraits;

  static constexpr std::size_t kFlushSize = 1 << 18;
  // The largest old page that a new one is compared with; the new one is
  // held in memory meanwhile.
  static constexpr std::size_t kCompareLimit = 1 << 24;

  // True when the old page is what Commit would leave under the name: the
  // same bytes, owner and group, and no extended attributes (ACL entries)
  // on either file. A re-run then writes nothing, and the page keeps its
  // times. Any doubt, a failed read included, writes the page.
  bool OldPageIsTheSame() {
    if (buffer_.size() != static_cast<std::size_t>(oldPage_->st_size)) return false;
    if (!HoldsExactly(heldFd_.get(), buffer_)) return false;
    if (HasExtendedAttributes(heldFd_.get())) return false;
    // Without a temporary file the folder's traits said what it would be.
    if (tempFd_.get() < 0) return true;
    struct stat temp;
    if (::fstat(tempFd_.get(), &temp) != 0) return false;
    probe_ = NewFileTraits{{}, temp.st_uid, temp.st_gid, !HasExtendedAttributes(tempFd_.get())};
    return probe_->plain && temp.st_uid == oldPage_->st_uid && temp.st_gid == oldPage_->st_gid;
  }

  FileId KeepOldPage() {
    const FileId id{static_cast<std::uint64_t>(oldPage_->st_dev),
                    static_cast<std::uint64_t>(oldPage_->st_ino)};
    RemoveTemporary();
    heldFd_.Reset();
    buffer_.clear();
    oldPage_.reset();
    // The folder as the temporary file left it: the next page there may
    // need none.
    if (probe_ && ::stat(FolderOfPage(fileName_).c_str(), &probe_->folder) == 0) {
      newFileTraits[FolderOfPage(fileName_)] = *probe_;
    }
    return id;
  }

  // True when a file made now in the page's folder would have the old
  // page's owner and group and no extended attributes, as far as the
  // folder's traits tell.
  bool WouldMatchANewFile() const {
    const std::string folder = FolderOfPage(fileName_);
    const auto known = newFileTraits.find(folder);
    if (known == newFileTraits.end()) return false;
    struct stat now;
    if (::stat(folder.c_str(), &now) != 0 || !known->second.StillHolds(now)) {
      newFileTraits.erase(known);
      return false;
    }
    const NewFileTraits& traits = known->second;
    return traits.plain && traits.owner == oldPage_->st_uid && traits.group == oldPage_->st_gid;
  }

  void CreateTemporary() {
    tempFd_.Reset(CreateScratch(fileName_, ScratchKind::Temporary, 0666, tempName_));
    if (tempFd_.get() < 0) Fail<EFCreateError>(msg::SFCreateError, fileName_, errno);
    Step("temporary-made");
  }

  void Flush() {
    WriteAll(tempFd_.get(), buffer_.data(), buffer_.size());
    buffer_.clear();
  }

  void RemoveTemporary() noexcept {
    tempFd_.Reset();
    if (!tempName_.empty()) {
      ::unlink(tempName_.c_str());
      ForgetTemporaryFile(tempName_);
    }
    tempName_.clear();
  }

  std::string fileName_;
  std::string tempName_;
  Descriptor heldFd_;
  Descriptor tempFd_;
  // The mode of the page that the new one replaces; a new page gets 0666
  // less the umask.
  std::optional<mode_t> keptMode_;
  // The status of the old page while the new one may equal it.
  std::optional<struct stat> oldPage_;
  // What the temporary file started with, learnt for the folder's next page.
  std::optional<NewFileTraits> probe_;
  // A temporary file made late failed: the old page stays, as it does when
  // one cannot be made at the start.
  bool keepName_ = false;
  std::string buffer_;
};

OutputFile::OutputFile(const std::string& fileName) : impl_(std::make_unique<Impl>(fileName)) {}
OutputFile::~OutputFile() = default;
TStream& OutputFile::Stream() {
  return *impl_;
}
FileId OutputFile::Commit() {
  return impl_->Commit();
}
void OutputFile::Discard() noexcept {
  impl_->Discard();
}

void RewriteFile(const std::string& fileName, std::string_view content) {
  // A run that ends at once lets a source be rewritten to its end first.
  WriteInFlight write;
  // A link is written at its target, and stays a link.
  char* resolved = ::realpath(fileName.c_str(), nullptr);
  if (!resolved) Fail<EFCreateError>(msg::SFCreateError, fileName, errno);
  const std::string target = resolved;
  ::free(resolved);

  struct stat st;
  Descriptor source(posix::OpenLocked(target, O_RDONLY | O_NONBLOCK, LOCK_EX, &st));
  if (source.get() < 0) Fail<EFCreateError>(msg::SFCreateError, fileName, errno);
  if (!S_ISREG(st.st_mode)) {
    throw EFCreateError(Format(msg::SFCreateError,
                               {ExpandPath(fileName, GetCurrentDir()), msg::SNotRegularFile}));
  }
  // A file that its owner may not write is left alone even by root, who
  // could otherwise write anything.
  if ((st.st_mode & S_IWUSR) == 0) Fail<EFCreateError>(msg::SFCreateError, fileName, EACCES);
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    Fail<EFCreateError>(msg::SFCreateError, fileName, errno);
  }
  Step("opened");
  if (st.st_nlink > 1) return RewriteInPlace(fileName, target, source.get(), content);

  std::string tempName;
  Descriptor temp(CreateScratch(target, ScratchKind::Temporary, 0600, tempName));
  if (temp.get() < 0) FailScratch(target, errno);
  bool replaced = false;
  try {
    WriteAll(temp.get(), content.data(), content.size());
    Step("temporary-written");
    // The copy takes over owner, group, mode and extended attributes; where
    // it cannot (a file of another user), the file is rewritten in place.
    bool sameIdentity = ::fchown(temp.get(), st.st_uid, st.st_gid) == 0 &&
                        ::fchmod(temp.get(), st.st_mode & 07777) == 0 &&
                        CopyExtendedAttributes(source.get(), temp.get());
    if (sameIdentity) {
      if (::fsync(temp.get()) != 0) Fail<EFCreateError>(msg::SFCreateError, fileName, errno);
      Step("temporary-durable");
      if (::rename(tempName.c_str(), target.c_str()) != 0) {
        Fail<EFCreateError>(msg::SFCreateError, fileName, errno);
      }
      ForgetTemporaryFile(tempName);
      replaced = true;
      Step("renamed");
    }
  } catch (...) {
    temp.Reset();
    ::unlink(tempName.c_str());
    ForgetTemporaryFile(tempName);
    throw;
  }
  if (replaced) return;
  temp.Reset();
  ::unlink(tempName.c_str());
  ForgetTemporaryFile(tempName);
  RewriteInPlace(fileName, target, source.get(), content);
}

void RemoveStaleScratchFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  const uid_t self = ::geteuid();
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryScratchName(entry->d_name)) continue;
    Descriptor file(
        ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != self) {
      continue;
    }
    // A writer holds its temporary file locked for as long as it lives.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

void SetWriteStepHook(WriteStepHook hook) {
  stepHook = hook;
}

}  // namespace rtl
