/*
 * Builds a file's stamp from a single stat call, so that its fields all come from one query.
 */
#include <sys/stat.h>

#include "rtl/FileStamp.h"

namespace rtl {

namespace {

std::int64_t Nanoseconds(const struct timespec& t) {
  // Widened before the multiplication, which a 32-bit time_t could not hold; 2 s and 5 ns give
  // 2000000005.
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(st.st_size), Nanoseconds(st.st_mtim),
                   Nanoseconds(st.st_ctim), static_cast<std::uint64_t>(st.st_dev),
                   static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace rtl
