/*
 * Reads and writes files through Windows handles, using share modes where another system would
 * need separate locks. While a stream is being constructed, a local Handle owns the file, so an
 * exception closes it; only after the checks pass does ownership move to handle_, which the
 * destructor closes. Read and Write convert handle_ back and pass it to ReadSome and WriteAll.
 * Failures become exceptions carrying the full path or the system's text.
 */
#include <algorithm>

#include "rtl/Exceptions.h"
#include "rtl/FileIo_win32.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"
#include "rtl/Streams.h"
#include "rtl/WideText_win32.h"

namespace rtl {

namespace win32 {

HANDLE OpenUnshared(const std::string& fileName, DWORD access, DWORD disposition, DWORD flags) {
  return ::CreateFileW(SystemPath(fileName).c_str(), access, 0, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

HANDLE OpenForReading(const std::string& fileName, DWORD flags) {
  return ::CreateFileW(SystemPath(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

bool IsDiskFile(HANDLE h) {
  // The basic information holds the attributes without the volume's details,
  // which cost far more (under Wine a request to its mount manager each time).
  FILE_BASIC_INFO info;
  // The type test comes first, so consoles and pipes are turned away before their attributes are
  // asked for. A failed attribute query also counts as no regular file.
  return ::GetFileType(h) == FILE_TYPE_DISK &&
         ::GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info) &&
         !(info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

template <class E>
void Fail(const char* pattern, const std::string& fileName, DWORD error) {
  throw E(Format(pattern, {ExpandPath(fileName, GetCurrentDir()), SystemMessage(error)}));
}
// The header only declares both templates, so each exception type used with them from another
// source file needs an instance here.
template void Fail<EFOpenError>(const char*, const std::string&, DWORD);
template void Fail<EFCreateError>(const char*, const std::string&, DWORD);

template <class E>
void FailWith(const char* pattern, const std::string& fileName, const char* text) {
  throw E(Format(pattern, {ExpandPath(fileName, GetCurrentDir()), text}));
}
template void FailWith<EFOpenError>(const char*, const std::string&, const char*);
template void FailWith<EFCreateError>(const char*, const std::string&, const char*);

void WriteAll(HANDLE h, const void* buffer, std::size_t count) {
  const char* p = static_cast<const char*>(buffer);
  while (count > 0) {
    DWORD written = 0;
    // WriteFile takes a 32-bit count, so large buffers go out in pieces of at most 1 GiB: 2.5 GiB
    // takes at least three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    if (!::WriteFile(h, p, chunk, &written, nullptr)) {
      throw EWriteError(std::string(msg::SWriteError) + ": " + SystemMessage(::GetLastError()));
    }
    // Advances by what was really written, which may be less than the chunk.
    p += written;
    count -= written;
  }
}

std::size_t ReadSome(HANDLE h, void* buffer, std::size_t count) {
  DWORD read = 0;
  // One call returns at most 1 GiB even when count is larger, so a caller that needs more must
  // call again. Zero bytes read from a file means its end.
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
  if (!::ReadFile(h, buffer, chunk, &read, nullptr)) {
    throw EReadError(std::string(msg::SReadError) + ": " + SystemMessage(::GetLastError()));
  }
  return read;
}

}  // namespace win32

namespace {

HANDLE ToHandle(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}

// INVALID_HANDLE_VALUE becomes -1 here, the value that the destructor tests for.
std::intptr_t FromHandle(HANDLE h) {
  return reinterpret_cast<std::intptr_t>(h);
}

}  // namespace

using win32::Fail;
using win32::Handle;

TFileStream::TFileStream(const std::string& fileName, FileMode mode) : fileName_(fileName) {
  if (mode == FileMode::OpenRead) {
    Handle h(win32::OpenForReading(fileName, FILE_FLAG_SEQUENTIAL_SCAN));
    if (!h.ok()) Fail<EFOpenError>(msg::SFOpenError, fileName, ::GetLastError());
    LARGE_INTEGER size;
    if (!win32::IsDiskFile(h.get()) || !::GetFileSizeEx(h.get(), &size)) {
      win32::FailWith<EFOpenError>(msg::SFOpenError, fileName, msg::SNotRegularFile);
    }
    size_ = size.QuadPart;
    // Release empties the local Handle; otherwise its destructor would close the file that handle_
    // now refers to.
    handle_ = FromHandle(h.Release());
    return;
  }
  // CREATE_ALWAYS empties the file only when the open succeeds, so a file
  // held by another program keeps its content.
  Handle h(win32::OpenUnshared(fileName, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS));
  if (!h.ok()) Fail<EFCreateError>(msg::SFCreateError, fileName, ::GetLastError());
  // CREATE_ALWAYS can also open a device such as NUL, which is refused here; the local Handle
  // closes it as the exception leaves.
  if (!win32::IsDiskFile(h.get())) {
    win32::FailWith<EFCreateError>(msg::SFCreateError, fileName, msg::SNotRegularFile);
  }
  handle_ = FromHandle(h.Release());
}

TFileStream::~TFileStream() {
  if (handle_ != -1) ::CloseHandle(ToHandle(handle_));
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
  return win32::ReadSome(ToHandle(handle_), buffer, count);
}

void TFileStream::Write(const void* buffer, std::size_t count) {
  win32::WriteAll(ToHandle(handle_), buffer, count);
}

}  // namespace rtl
