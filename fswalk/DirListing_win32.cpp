#include <windows.h>

#include "fswalk/DirListing.h"
#include "fswalk/WalkFiles.h"
#include "rtl/Paths.h"
#include "rtl/WideText_win32.h"

namespace fswalk {

namespace {

// The attribute bits that the walk knows; the others (reparse point,
// compressed ...) stay with the system.
constexpr DWORD kKnownAttributes = 63;

std::int64_t Join(DWORD high, DWORD low) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

std::int64_t ToTicks(const FILETIME& t) {
  return Join(t.dwHighDateTime, t.dwLowDateTime);
}

// The folder's volume serial number and file index: the same however the
// folder was reached, through junctions and links included.
bool FolderIdentity(const std::wstring& path, FolderId& id) {
  const HANDLE h =
      ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = ::GetFileInformationByHandle(h, &info) != 0 &&
                  (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  ::CloseHandle(h);
  if (ok) {
    id = {info.dwVolumeSerialNumber,
          static_cast<std::uint64_t>(Join(info.nFileIndexHigh, info.nFileIndexLow))};
  }
  return ok;
}

class FindHandle {
 public:
  explicit FindHandle(HANDLE h) : h_(h) {}
  ~FindHandle() {
    if (ok()) ::FindClose(h_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

}  // namespace

void FileDetails::Load() const {
  if (loaded_) return;
  loaded_ = true;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(rtl::SystemPath(path_).c_str(), GetFileExInfoStandard, &data)) return;
  size_ = Join(data.nFileSizeHigh, data.nFileSizeLow);
  lastWriteTime_ = ToTicks(data.ftLastWriteTime);
}

DirListing::DirListing(DirListing&& other) noexcept
    : fd_(other.fd_),
      id_(other.id_),
      names_(std::move(other.names_)),
      records_(std::move(other.records_)) {
  other.fd_ = -1;
}

DirListing& DirListing::operator=(DirListing&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    id_ = other.id_;
    names_ = std::move(other.names_);
    records_ = std::move(other.records_);
    other.fd_ = -1;
  }
  return *this;
}

// The system lists the whole folder here, in its own order, with every
// entry's attributes, size and time; Read only chooses among them.
bool DirListing::Open(const std::string& path) {
  Close();
  // "C:" alone names the current folder of drive C; the walk means its root.
  const std::wstring folder =
      rtl::SystemPath(!path.empty() && path.back() == ':' ? path + '\\' : path);
  if (!FolderIdentity(folder, id_)) return false;
  std::wstring pattern = folder;
  if (pattern.empty() || (pattern.back() != L'\\' && pattern.back() != L'/')) pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW data;
  FindHandle find(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find.ok()) return true;  // an empty folder, or one that may not be listed
  do {
    const std::wstring_view wide(data.cFileName);
    if (wide == L"." || wide == L"..") continue;
    const std::string name = rtl::Narrow(wide);
    const bool folderEntry = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    records_.push_back({static_cast<std::uint32_t>(names_.size()),
                        static_cast<std::uint32_t>(name.size()),
                        static_cast<int>(data.dwFileAttributes & kKnownAttributes),
                        folderEntry ? 0 : Join(data.nFileSizeHigh, data.nFileSizeLow),
                        ToTicks(data.ftLastWriteTime)});
    names_.append(name);
    names_ += '\0';
  } while (::FindNextFileW(find.get(), &data));
  return true;
}

bool DirListing::OpenSubFolder(const DirListing&, std::size_t, const std::string& path) {
  return Open(path);
}

void DirListing::Read(int attributes, FileSelector& selector, const ReadOptions&) {
  std::size_t kept = 0;
  for (const Record& record : records_) {
    const int held = record.attributes & (faHidden | faSysFile | faDirectory) & ~attributes;
    if (held != 0) continue;
    if (!(record.attributes & faDirectory) &&
        !selector.Select({names_.data() + record.nameOffset, record.nameLength})) {
      continue;
    }
    records_[kept++] = record;
  }
  records_.resize(kept);
}

ListedEntry DirListing::Entry(std::size_t index) const {
  const Record& r = records_[index];
  return {std::string_view(names_.data() + r.nameOffset, r.nameLength), r.attributes, r.size,
          r.lastWriteTime};
}

void DirListing::Close() noexcept {
  id_ = {};
  names_.clear();
  records_.clear();
}

}  // namespace fswalk
