// Helpers for the walker's tests.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fswalk/WalkFiles.h"

namespace walktest {

struct Found {
  std::string name;
  std::int64_t lastWriteTime;
  std::int64_t size;
};

// Every file the walk reports, in order.
inline std::vector<std::string> WalkNames(const std::string& folder, const std::string& mask,
                                          int attributes = fswalk::faAnyFile) {
  std::vector<std::string> names;
  fswalk::WalkFiles(folder, mask, attributes,
                    [&](const std::string& name, const fswalk::FileDetails&) {
                      names.push_back(name);
                      return true;
                    });
  return names;
}

inline std::vector<Found> WalkDetails(const std::string& folder, const std::string& mask) {
  std::vector<Found> found;
  fswalk::WalkFiles(folder, mask, fswalk::faAnyFile,
                    [&](const std::string& name, const fswalk::FileDetails& details) {
                      found.push_back({name, details.LastWriteTime(), details.Size()});
                      return true;
                    });
  return found;
}

// The number of descriptors the process has open.
inline int OpenDescriptorCount() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return -1;
  int count = 0;
  while (::readdir(dir)) ++count;
  ::closedir(dir);
  return count;
}

// Changes the working directory for one scope.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path) {
    char buf[4096];
    if (::getcwd(buf, sizeof buf)) saved_ = buf;
    ok_ = ::chdir(path.c_str()) == 0;
  }
  ~WorkingDirectory() {
    if (!saved_.empty() && ::chdir(saved_.c_str()) != 0) {
      // Nowhere better to go; the next test starts from here.
    }
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

}  // namespace walktest
