/*
 * Supplies the Windows rules for the path helpers. ExpandPath only decides what to put before the
 * path, judging by its drive or UNC root, and leaves the folding to FullPathName.
 */
#include <cctype>

#include "rtl/Paths.h"
#include "rtl/WideText_win32.h"

namespace rtl {

const char kPathDelim = '\\';

bool IsPathDelimiter(char c) {
  return c == '\\' || c == '/';
}

bool IsDriveDelimiter(char c) {
  return c == ':';
}

namespace {

bool HasDrive(std::string_view path) {
  // The cast matters because std::isalpha is undefined for negative values, which bytes of UTF-8
  // text can be.
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

bool IsUnc(std::string_view path) {
  return path.size() >= 2 && IsPathDelimiter(path[0]) && IsPathDelimiter(path[1]);
}

// "C:" of a drive path, "\\server\share" of a UNC path, else empty.
std::string_view RootOf(std::string_view path) {
  if (HasDrive(path)) return path.substr(0, 2);
  if (!IsUnc(path)) return {};
  std::size_t i = 2, parts = 0;
  for (; i < path.size(); ++i) {
    // The second separator after the leading pair ends the root, so "\\srv\docs\a" yields
    // "\\srv\docs"; a shorter path is returned whole.
    if (IsPathDelimiter(path[i]) && ++parts == 2) break;
  }
  return path.substr(0, i);
}

// False when either path has no drive letter, such as a UNC base.
bool SameDrive(std::string_view a, std::string_view b) {
  return HasDrive(a) && HasDrive(b) &&
         std::toupper(static_cast<unsigned char>(a[0])) ==
             std::toupper(static_cast<unsigned char>(b[0]));
}

}  // namespace

std::string ExpandPath(std::string_view path, std::string_view base) {
  std::string combined;
  if (IsUnc(path) || (HasDrive(path) && path.size() > 2 && IsPathDelimiter(path[2]))) {
    combined = path;  // already full
  } else if (HasDrive(path)) {
    // "C:name": against `base` when it lies on that drive, else against the
    // system's current folder of that drive.
    combined = SameDrive(path, base) ? IncludeTrailingDelimiter(base) + std::string(path.substr(2))
                                     : std::string(path);
  } else if (!path.empty() && IsPathDelimiter(path[0])) {
    // Only the root of base is used: "\x" against "C:\docs" gives "C:\x".
    combined = std::string(RootOf(base)) + std::string(path);
  } else {
    combined = IncludeTrailingDelimiter(base) + std::string(path);
  }
  return Narrow(FullPathName(Widen(combined)));
}

std::string NetworkRoot(std::string_view path) {
  if (!IsUnc(path)) return {};
  std::string root(RootOf(path));
  // Gives different spellings one result: "//Srv/Docs/a" and "\\srv\docs\b" both yield
  // "\\srv\docs".
  for (char& c : root) {
    c = IsPathDelimiter(c) ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return root;
}

}  // namespace rtl
