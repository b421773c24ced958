/*
 * Finds the program's folder by reading the /proc/self/exe link and cutting the path at its last
 * slash.
 */
#include <limits.h>
#include <unistd.h>

#include "rtl/Executable.h"

namespace rtl {

std::string ExecutableFolder() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  // readlink cuts a long path without an error, so a completely filled buffer counts as failure.
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) return {};
  std::string folder(path, static_cast<std::size_t>(n));
  std::size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return {};
  folder.resize(slash == 0 ? 1 : slash);
  return folder;
}

}  // namespace rtl
