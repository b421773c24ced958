#include "rtl/ScratchName.h"

#include "rtl/Paths.h"

namespace rtl {

namespace {

constexpr std::string_view kMarker = ".~vt";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomLength = 6;

bool IsRandomChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string ScratchTemplate(const std::string& path) {
  std::string folder = FolderPart(path);
  std::string prefix = folder.empty() ? std::string() : IncludeTrailingDelimiter(folder);
  return prefix + "." + NamePart(path) + std::string(kMarker) + std::string(kRandomLength, 'X') +
         std::string(kSuffix);
}

bool IsScratchName(std::string_view name) {
  const std::size_t tail = kMarker.size() + kRandomLength + kSuffix.size();
  // A leading dot, at least one character of the original name, the tail.
  if (name.size() < 2 + tail || name.front() != '.') return false;
  std::string_view end = name.substr(name.size() - tail);
  if (end.substr(0, kMarker.size()) != kMarker || end.substr(end.size() - kSuffix.size()) != kSuffix) {
    return false;
  }
  for (char c : end.substr(kMarker.size(), kRandomLength)) {
    if (!IsRandomChar(c)) return false;
  }
  return true;
}

}  // namespace rtl
