/*
 * Supplies the POSIX rules for the path helpers. ExpandPath makes the path absolute first, then
 * folds its parts on a stack, purely as text.
 */
#include <vector>

#include "rtl/Paths.h"

namespace rtl {

const char kPathDelim = '/';

bool IsPathDelimiter(char c) {
  return c == '/';
}

bool IsDriveDelimiter(char) {
  return false;
}

std::string ExpandPath(std::string_view path, std::string_view base) {
  std::string full;
  if (!path.empty() && path.front() == kPathDelim) {
    full = path;
  } else {
    // An empty base counts as the root, so full is never empty and full.back() below is valid.
    full = IncludeTrailingDelimiter(base.empty() ? std::string_view("/") : base);
    full.append(path);
  }
  // These are views into full, which must stay unchanged until result is built.
  std::vector<std::string_view> parts;
  std::string_view rest(full);
  while (!rest.empty()) {
    std::size_t n = rest.find(kPathDelim);
    std::string_view part = rest.substr(0, n);
    rest = n == std::string_view::npos ? std::string_view() : rest.substr(n + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root ".." is dropped: "/a/../../b" gives "/b".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result;
  for (std::string_view part : parts) {
    result += kPathDelim;
    result.append(part);
  }
  // Keep a trailing '/' that the caller gave, so "docs/" stays a folder name.
  if (result.empty() || (full.back() == kPathDelim && result.back() != kPathDelim)) {
    result += kPathDelim;
  }
  return result;
}

std::string NetworkRoot(std::string_view) {
  return {};
}

}  // namespace rtl
