// Byte streams: the file stream through which every file is read and written,
// and an in-memory stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace rtl {

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to `count` bytes; returns how many were read, 0 at the end.
  // Throws EReadError.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // Writes all `count` bytes or throws EWriteError.
  virtual void Write(const void* buffer, std::size_t count) = 0;
};

class TMemoryStream final : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string data) : data_(std::move(data)) {}
  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  const std::string& Data() const { return data_; }
  // Hands the bytes over and leaves the stream empty.
  std::string TakeData() {
    position_ = 0;
    return std::move(data_);
  }
  void Rewind() { position_ = 0; }

 private:
  std::string data_;
  std::size_t position_ = 0;
};

enum class FileMode {
  // An existing regular file, read only, under a shared lock.
  OpenRead,
  // Created, or emptied when it exists, read and write, under an exclusive
  // lock taken before anything is emptied.
  Create,
};

class TFileStream final : public TStream {
 public:
  // Throws EFOpenError (OpenRead) or EFCreateError (Create) with the full
  // path and the system's text. A lock held by another program fails the
  // open as a sharing violation would.
  TFileStream(const std::string& fileName, FileMode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  const std::string& FileName() const { return fileName_; }
  // The size of a file opened for reading, as it was when opened.
  std::int64_t Size() const { return size_; }

 private:
  std::string fileName_;
  // The platform's handle of the open file (a descriptor on POSIX), kept as
  // an integer so that this header names no system type.
  std::intptr_t handle_ = -1;
  std::int64_t size_ = 0;
};

}  // namespace rtl
