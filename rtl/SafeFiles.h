// Writing files so that nothing else is lost: a page takes its name only when
// complete, and a rewritten source keeps its identity (owner, group, mode,
// ACL entries, extended attributes, links).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "rtl/Streams.h"

namespace rtl {

// Identity of a file: the same whichever name or link reaches it.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

struct FileIdHash {
  std::size_t operator()(const FileId& id) const noexcept {
    return static_cast<std::size_t>(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
  }
};

// The identity of the file that `path` names, links followed; nullopt when
// nothing is there.
std::optional<FileId> GetFileId(const std::string& path);

// True when `path` names a regular file, links followed. Devices, FIFOs,
// sockets and folders are not.
bool IsRegularFile(const std::string& path);

// A file written under a temporary name beside `fileName` and renamed over it
// on Commit. Whatever sits at the name (a file, a link) is replaced as a
// name, never written through.
class OutputFile {
 public:
  // Throws EFCreateError when a file at the name is held by another program,
  // may not be written, or is a folder, and when the temporary file cannot be
  // created.
  explicit OutputFile(const std::string& fileName);
  // Removes the temporary file unless committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  TStream& Stream();
  // Gives the complete file its name; returns the identity it has there.
  // Throws EFCreateError (the temporary file is then removed).
  FileId Commit();
  // Removes the temporary file and the name, so that no stale file stays
  // where a failed output was meant to go.
  void Discard() noexcept;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Replaces the content of the existing file `fileName` with `content`,
// keeping the file's identity: a link is followed and its target written;
// owner, group, mode, ACL entries and extended attributes stay; a file with
// several hard links is rewritten in place, with a backup copy of its old
// content beside it (ScratchKind::Backup) until the new content is on disk.
// Under the name there is always either the old or the new content, except
// for that in-place case, where the backup holds the old one. A file whose
// owner may not write it is refused, whoever runs the program. Throws
// EFCreateError.
void RewriteFile(const std::string& fileName, std::string_view content);

// Removes the temporary scratch files in `folder` that belong to the
// effective user and that no writer holds any more (left by a killed run).
// Backups are never removed. Failures are ignored.
void RemoveStaleScratchFiles(const std::string& folder);

// A seam for tests that stop a write at a given step, as a crash would.
// Called with the name of each step as it is reached; not thread-safe to set
// while writes run.
using WriteStepHook = void (*)(const char* step);
void SetWriteStepHook(WriteStepHook hook);

}  // namespace rtl
