// File-system steps that only Windows tests need: long paths beyond the
// classic 260 characters, attributes, and another program's handle.
#pragma once

#include <string>

namespace testsupport {

// Creates every folder of `path`, however long.
void CreateFoldersLong(const std::string& path);

// Removes `path` and everything below it, however long.
void RemoveTreeLong(const std::string& path);

// Sets or clears the read-only attribute.
void SetReadOnly(const std::string& path, bool readOnly);

// A handle that another program would hold: the file opened for reading and
// writing with share mode 0, until the object goes.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool ok() const;

 private:
  void* handle_;
};

}  // namespace testsupport
