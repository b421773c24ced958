/*
 * Splits and rebuilds paths as text alone, without touching the disk. Every split starts from
 * LastBreak, which asks the platform's IsPathDelimiter and IsDriveDelimiter, so the same code
 * serves POSIX and Windows.
 */
#include "rtl/Paths.h"

namespace rtl {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool IsBreak(char c) {
  return IsPathDelimiter(c) || IsDriveDelimiter(c);
}

// The position of the last separator or drive delimiter, or kNone.
std::size_t LastBreak(std::string_view path) {
  // Counts down with i one past the character read, since an unsigned index cannot drop below zero
  // to end the loop.
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsBreak(path[i - 1])) return i - 1;
  }
  return kNone;
}

}  // namespace

std::string FolderPart(std::string_view path) {
  std::size_t i = LastBreak(path);
  if (i == kNone) return {};
  // The i == 0 test must precede the read of path[i - 1].
  bool keep = IsDriveDelimiter(path[i]) || i == 0 || IsBreak(path[i - 1]);
  return std::string(path.substr(0, keep ? i + 1 : i));
}

std::string NamePart(std::string_view path) {
  std::size_t i = LastBreak(path);
  return std::string(i == kNone ? path : path.substr(i + 1));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  std::size_t dot = path.rfind('.');
  std::size_t delim = LastBreak(path);
  // A dot before the last break belongs to a folder: "/a.b/c" with ".html" becomes "/a.b/c.html".
  bool hasExt = dot != kNone && (delim == kNone || dot > delim);
  std::string result(hasExt ? path.substr(0, dot) : path);
  result.append(ext);
  return result;
}

std::string IncludeTrailingDelimiter(std::string_view path) {
  std::string r(path);
  if (!r.empty() && !IsPathDelimiter(r.back())) r += kPathDelim;
  return r;
}

FolderAndMask SplitFolderAndMask(std::string_view source) {
  std::size_t i = LastBreak(source);
  if (i == kNone) return {"", std::string(source)};
  std::string folder(source.substr(0, i + 1));
  if (IsPathDelimiter(source[i]) && i > 0 && !IsBreak(source[i - 1])) folder.pop_back();
  for (char& c : folder) {
    if (IsPathDelimiter(c)) c = kPathDelim;
  }
  return {folder, std::string(source.substr(i + 1))};
}

}  // namespace rtl
