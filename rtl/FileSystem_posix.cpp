/*
 * Answers file-system queries with stat, which follows links, so a link whose target is gone
 * counts as neither file nor folder.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "rtl/FileSystem.h"

namespace rtl {

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(const std::string& path) {
  // The result is ignored: mkdir also fails when the folder exists, and the check below decides.
  if (!path.empty()) ::mkdir(path.c_str(), 0777);
  return DirectoryExists(path);
}

std::string GetCurrentDir() {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return buf.data();
    if (errno != ERANGE) return "/";
    // ERANGE means the path did not fit: 4096 bytes become 8192, and so on.
    buf.resize(buf.size() * 2);
  }
}

void DeleteFileQuietly(const std::string& path) {
  ::unlink(path.c_str());
}

std::string SystemErrorMessage(int error) {
  return std::strerror(error);
}

}  // namespace rtl
