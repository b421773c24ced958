#include <windows.h>

#include <memory>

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

// The volume serial number and file index of what `path` leads to: the
// same however it was reached, through junctions and links included. No
// access is asked for and every sharing allowed, so the open disturbs no
// program that holds the file.
bool Identity(const std::wstring& path, bool folder, FileId& id) {
  const HANDLE h =
      ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = ::GetFileInformationByHandle(h, &info) != 0 &&
                  ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
  ::CloseHandle(h);
  if (ok) {
    id = {info.dwVolumeSerialNumber,
          static_cast<std::uint64_t>(Join(info.nFileIndexHigh, info.nFileIndexLow))};
  }
  return ok;
}

class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE h) : h_(h) {}
  ~OwnedHandle() {
    if (ok()) ::CloseHandle(h_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

constexpr std::size_t kListingBufferSize = 64 * 1024;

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
    : id_(other.id_), names_(std::move(other.names_)), records_(std::move(other.records_)) {}

DirListing& DirListing::operator=(DirListing&& other) noexcept {
  if (this != &other) {
    Close();
    id_ = other.id_;
    names_ = std::move(other.names_);
    records_ = std::move(other.records_);
  }
  return *this;
}

// The system lists the whole folder here, in its own order (the one that
// FindFirstFileW and FindNextFileW give), with every entry's attributes,
// size, time and file index, in a few calls for the whole folder rather
// than one open per file. Read only chooses among the entries. Nothing stays
// open afterwards, so handle_ is never used.
bool DirListing::Open(const std::string& path) {
  Close();
  // "C:" alone names the current folder of drive C; the walk means its root.
  const std::wstring folder =
      rtl::SystemPath(!path.empty() && path.back() == ':' ? path + '\\' : path);
  OwnedHandle listing(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!listing.ok() || !::GetFileInformationByHandle(listing.get(), &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  id_ = {info.dwVolumeSerialNumber,
         static_cast<std::uint64_t>(Join(info.nFileIndexHigh, info.nFileIndexLow))};
  // The folder's own path goes first into names_: Read finds linked files
  // below it to learn the identity of what they lead to.
  names_ = rtl::Narrow(folder);
  names_ += '\0';
  const auto buffer = std::make_unique<std::uint64_t[]>(kListingBufferSize / 8);
  FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
  // A failing call (the end, no right to list, a device error) ends the
  // listing where it stands.
  while (::GetFileInformationByHandleEx(listing.get(), kind, buffer.get(), kListingBufferSize)) {
    kind = FileIdBothDirectoryInfo;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.get());
    for (std::size_t offset = 0;;) {
      const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes + offset);
      const std::wstring_view wide(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if (wide != L"." && wide != L"..") {
        const std::string name = rtl::Narrow(wide);
        const bool folderEntry = entry->FileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        Record record{static_cast<std::uint32_t>(names_.size()),
                      static_cast<std::uint32_t>(name.size()),
                      static_cast<int>(entry->FileAttributes & kKnownAttributes),
                      folderEntry ? 0 : entry->EndOfFile.QuadPart,
                      entry->LastWriteTime.QuadPart,
                      FileId{id_.device, static_cast<std::uint64_t>(entry->FileId.QuadPart)}};
        // A link to a file must carry the identity of the file it leads to,
        // which Read asks for; until then it has none.
        if (!folderEntry && (entry->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
          record.id = FileId{};
        }
        records_.push_back(record);
        names_.append(name);
        names_ += '\0';
      }
      if (entry->NextEntryOffset == 0) break;
      offset += entry->NextEntryOffset;
    }
  }
  return true;
}

bool DirListing::OpenSubFolder(const DirListing&, std::size_t, const std::string& path) {
  return Open(path);
}

void DirListing::Read(int attributes, FileSelector& selector, const ReadOptions&) {
  const std::wstring folder = records_.empty() ? std::wstring() : rtl::Widen(names_.c_str());
  std::size_t kept = 0;
  for (Record record : records_) {
    const int held = record.attributes & (faHidden | faSysFile | faDirectory) & ~attributes;
    if (held != 0) continue;
    if (!(record.attributes & faDirectory)) {
      const std::string_view name(names_.data() + record.nameOffset, record.nameLength);
      if (!selector.Select(name)) continue;
      // A link to a file: the identity of the file it leads to, one open.
      if (record.id == FileId{}) {
        std::wstring path = folder;
        if (path.back() != L'\\') path += L'\\';
        path += rtl::Widen(name);
        if (!Identity(path, false, record.id)) continue;  // a dangling link
      }
    }
    records_[kept++] = record;
  }
  records_.resize(kept);
}

ListedEntry DirListing::Entry(std::size_t index) const {
  const Record& r = records_[index];
  return {std::string_view(names_.data() + r.nameOffset, r.nameLength), r.attributes, r.size,
          r.lastWriteTime, r.id};
}

void DirListing::Close() noexcept {
  id_ = {};
  names_.clear();
  records_.clear();
}

}  // namespace fswalk
