// File-system entries that are not regular files, for the tests that make
// sure nothing reads them.
#pragma once

#include <string>

namespace xmlsvctest {

// A FIFO at `path`; false when the file system refuses one.
bool MakeFifo(const std::string& path);
// A listening local socket at `path`, closed when the object goes.
class LocalSocketFile {
 public:
  explicit LocalSocketFile(const std::string& path);
  ~LocalSocketFile();
  LocalSocketFile(const LocalSocketFile&) = delete;
  LocalSocketFile& operator=(const LocalSocketFile&) = delete;
  bool Ok() const { return descriptor_ >= 0; }

 private:
  int descriptor_ = -1;
};

// Keeps a FIFO open for writing (so that a reader that opened it would wait
// for data rather than see its end) while it lives.
class FifoWriter {
 public:
  explicit FifoWriter(const std::string& path);
  ~FifoWriter();
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

 private:
  int reader_ = -1;
  int writer_ = -1;
};

}  // namespace xmlsvctest
