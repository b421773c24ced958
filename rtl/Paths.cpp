#include "rtl/Paths.h"

#include <vector>

namespace rtl {

std::string FolderPart(std::string_view path) {
  std::size_t i = path.rfind(kPathDelim);
  if (i == std::string_view::npos) return {};
  bool keep = i == 0 || path[i - 1] == kPathDelim;
  return std::string(path.substr(0, keep ? i + 1 : i));
}

std::string NamePart(std::string_view path) {
  std::size_t i = path.rfind(kPathDelim);
  return std::string(i == std::string_view::npos ? path : path.substr(i + 1));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  std::size_t dot = path.rfind('.');
  std::size_t delim = path.rfind(kPathDelim);
  bool hasExt = dot != std::string_view::npos && (delim == std::string_view::npos || dot > delim);
  std::string result(hasExt ? path.substr(0, dot) : path);
  result.append(ext);
  return result;
}

std::string IncludeTrailingDelimiter(std::string_view path) {
  std::string r(path);
  if (!r.empty() && r.back() != kPathDelim) r += kPathDelim;
  return r;
}

FolderAndMask SplitFolderAndMask(std::string_view source) {
  std::size_t i = source.rfind(kPathDelim);
  if (i == std::string_view::npos) return {"", std::string(source)};
  std::string folder(source.substr(0, i + 1));
  if (i > 0 && source[i - 1] != kPathDelim) folder.pop_back();
  return {folder, std::string(source.substr(i + 1))};
}

std::string ExpandPath(std::string_view path, std::string_view base) {
  std::string full;
  if (!path.empty() && path.front() == kPathDelim) {
    full = path;
  } else {
    full = IncludeTrailingDelimiter(base.empty() ? std::string_view("/") : base);
    full.append(path);
  }
  std::vector<std::string_view> parts;
  std::string_view rest(full);
  while (!rest.empty()) {
    std::size_t n = rest.find(kPathDelim);
    std::string_view part = rest.substr(0, n);
    rest = n == std::string_view::npos ? std::string_view() : rest.substr(n + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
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

}  // namespace rtl
