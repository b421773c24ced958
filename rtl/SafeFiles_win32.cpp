#include <random>

#include "rtl/Exceptions.h"
#include "rtl/FileIo_win32.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"
#include "rtl/SafeFiles.h"
#include "rtl/InFlight.h"
#include "rtl/ScratchName.h"
#include "rtl/WideText_win32.h"

namespace rtl {

namespace {

using win32::Fail;
using win32::FailWith;
using win32::Handle;
using win32::WriteAll;

WriteStepHook stepHook = nullptr;

void Step(const char* name) {
  if (stepHook) stepHook(name);
}

FileId IdOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return FileId{info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Opens whatever `path` names without asking for any access and with every
// kind of sharing, so that the open neither disturbs nor is refused by a
// program that holds the file. Links are followed.
HANDLE OpenForQuery(const std::string& path) {
  return ::CreateFileW(SystemPath(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Creates a scratch file of `kind` beside `path`, held without sharing for
// as long as it is open: that marks it as in use for RemoveStaleScratchFiles.
// A temporary one is recorded for EndAtOnce, which can remove it once
// closed.
HANDLE CreateScratch(const std::string& path, ScratchKind kind, std::string& name) {
  WriteInFlight write;
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  const std::string pattern = ScratchTemplate(path, kind);
  const std::size_t x = pattern.size() - ScratchSuffixLength - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = pattern;
    for (std::size_t i = 0; i < 6; ++i) name[x + i] = kChars[pick(random)];
    HANDLE h = win32::OpenUnshared(name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    if (h != INVALID_HANDLE_VALUE && kind == ScratchKind::Temporary) RecordTemporaryFile(name);
    if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

// A scratch file for rewriting `path` that cannot be created: a folder that
// may not be written says so (the file itself may well be writable);
// anything else names the file, as an open would.
[[noreturn]] void FailScratch(const std::string& path, DWORD error) {
  if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) {
    std::string folder = FolderPart(path);
    throw EFCreateError(
        Format(msg::SFolderNotWritable,
               {ExpandPath(folder.empty() ? "." : folder, GetCurrentDir()), SystemMessage(error)}));
  }
  Fail<EFCreateError>(msg::SFCreateError, path, error);
}

// The path that `h` leads to after every link, in the "\\?\" form; empty
// when the system cannot tell.
std::string FinalPath(HANDLE h) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                                FILE_NAME_NORMALIZED);
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return Narrow(path);
    }
    path.resize(n);
  }
}

void DeleteQuietly(const std::string& path) {
  ::DeleteFileW(SystemPath(path).c_str());
}

void Flush(HANDLE h, const std::string& fileName) {
  if (!::FlushFileBuffers(h)) Fail<EFCreateError>(msg::SFCreateError, fileName, ::GetLastError());
}

// Copies the whole content of `from` (read from its start) into `to`.
void CopyContent(HANDLE from, HANDLE to) {
  LARGE_INTEGER start{};
  ::SetFilePointerEx(from, start, nullptr, FILE_BEGIN);
  char buffer[65536];
  while (std::size_t n = win32::ReadSome(from, buffer, sizeof buffer)) WriteAll(to, buffer, n);
}

// Rewrites `target`, whose other names must keep seeing it, in place. A
// backup of the old content stays beside it until the new one is on disk.
void RewriteInPlace(const std::string& fileName, const std::string& target, HANDLE file,
                    std::string_view content) {
  std::string backupName;
  Handle backup(CreateScratch(target, ScratchKind::Backup, backupName));
  if (!backup.ok()) FailScratch(target, ::GetLastError());
  try {
    CopyContent(file, backup.get());
    Flush(backup.get(), fileName);
  } catch (...) {
    backup.Reset();
    DeleteQuietly(backupName);
    throw;
  }
  backup.Reset();
  Step("backup-written");
  // From here on a failure leaves the backup for the user.
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) {
    Fail<EFCreateError>(msg::SFCreateError, fileName, ::GetLastError());
  }
  Step("truncated");
  WriteAll(file, content.data(), content.size());
  Flush(file, fileName);
  Step("rewritten");
  DeleteQuietly(backupName);
}

}  // namespace

std::optional<FileId> GetFileId(const std::string& path) {
  if (path.empty()) return std::nullopt;
  Handle h(OpenForQuery(path));
  BY_HANDLE_FILE_INFORMATION info;
  if (!h.ok() || !::GetFileInformationByHandle(h.get(), &info)) return std::nullopt;
  return IdOf(info);
}

bool IsRegularFile(const std::string& path) {
  if (path.empty()) return false;
  Handle h(OpenForQuery(path));
  return h.ok() && win32::IsDiskFile(h.get());
}

class OutputFile::Impl final : public TStream {
 public:
  explicit Impl(const std::string& fileName) : fileName_(fileName) {
    const DWORD attributes = ::GetFileAttributesW(SystemPath(fileName).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        Fail<EFCreateError>(msg::SFCreateError, fileName, ERROR_ACCESS_DENIED);
      }
      // An old page that another program holds, or that is read-only, is not
      // replaced. A link at the name is replaced as a name.
      if (attributes & FILE_ATTRIBUTE_READONLY) {
        Fail<EFCreateError>(msg::SFCreateError, fileName, ERROR_ACCESS_DENIED);
      }
      if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        Handle held(win32::OpenUnshared(fileName, GENERIC_READ, OPEN_EXISTING));
        if (!held.ok()) Fail<EFCreateError>(msg::SFCreateError, fileName, ::GetLastError());
      }
    }
    temp_.Reset(CreateScratch(fileName, ScratchKind::Temporary, tempName_));
    if (!temp_.ok()) Fail<EFCreateError>(msg::SFCreateError, fileName, ::GetLastError());
  }

  ~Impl() override { RemoveTemporary(); }

  std::size_t Read(void*, std::size_t) override { return 0; }
  void Write(const void* buffer, std::size_t count) override {
    WriteAll(temp_.get(), buffer, count);
  }

  FileId Commit() {
    Step("output-written");
    DWORD error = 0;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(temp_.get(), &info)) error = ::GetLastError();
    if (!temp_.Close() && error == 0) error = ::GetLastError();
    if (error == 0 && !::MoveFileExW(SystemPath(tempName_).c_str(), SystemPath(fileName_).c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error = ::GetLastError();
    }
    if (error != 0) {
      RemoveTemporary();
      Fail<EFCreateError>(msg::SFCreateError, fileName_, error);
    }
    ForgetTemporaryFile(tempName_);
    tempName_.clear();
    return IdOf(info);
  }

  void Discard() noexcept {
    RemoveTemporary();
    DeleteQuietly(fileName_);
  }

 private:
  void RemoveTemporary() noexcept {
    temp_.Reset();
    if (!tempName_.empty()) {
      DeleteQuietly(tempName_);
      ForgetTemporaryFile(tempName_);
    }
    tempName_.clear();
  }

  std::string fileName_;
  std::string tempName_;
  Handle temp_;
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
  // Opened without sharing: a file that another program holds is refused,
  // and so is a read-only one (it refuses the write access). A link is
  // followed and its target written; the link stays.
  Handle source(win32::OpenUnshared(fileName, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING));
  if (!source.ok()) Fail<EFCreateError>(msg::SFCreateError, fileName, ::GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  if (!win32::IsDiskFile(source.get()) || !::GetFileInformationByHandle(source.get(), &info)) {
    FailWith<EFCreateError>(msg::SFCreateError, fileName, msg::SNotRegularFile);
  }
  std::string target = FinalPath(source.get());
  if (target.empty()) target = fileName;
  Step("opened");
  if (info.nNumberOfLinks > 1) return RewriteInPlace(fileName, target, source.get(), content);

  std::string tempName;
  Handle temp(CreateScratch(target, ScratchKind::Temporary, tempName));
  if (!temp.ok()) FailScratch(target, ::GetLastError());
  try {
    WriteAll(temp.get(), content.data(), content.size());
    Step("temporary-written");
    Flush(temp.get(), fileName);
    Step("temporary-durable");
    temp.Reset();
    // The replacement needs the file closed. ReplaceFileW keeps the file's
    // attributes, security descriptor and creation time.
    source.Reset();
    if (!::ReplaceFileW(SystemPath(target).c_str(), SystemPath(tempName).c_str(), nullptr,
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      Fail<EFCreateError>(msg::SFCreateError, fileName, ::GetLastError());
    }
    // Not every implementation carries the attributes over; they are set
    // again, which changes nothing where it did.
    ForgetTemporaryFile(tempName);
    ::SetFileAttributesW(SystemPath(target).c_str(), info.dwFileAttributes);
    Step("renamed");
  } catch (...) {
    temp.Reset();
    DeleteQuietly(tempName);
    ForgetTemporaryFile(tempName);
    throw;
  }
}

void RemoveStaleScratchFiles(const std::string& folder) {
  std::wstring pattern = SystemPath(IncludeTrailingDelimiter(folder.empty() ? "." : folder));
  pattern += L'*';
  WIN32_FIND_DATAW data;
  const HANDLE find = ::FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  const std::string prefix = IncludeTrailingDelimiter(folder.empty() ? "." : folder);
  do {
    const std::string name = Narrow(data.cFileName);
    if (!IsTemporaryScratchName(name) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      continue;
    }
    // A writer holds its temporary file without sharing for as long as it
    // lives, so the deletion fails for a file still in use.
    DeleteQuietly(prefix + name);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
}

void SetWriteStepHook(WriteStepHook hook) {
  stepHook = hook;
}

}  // namespace rtl
