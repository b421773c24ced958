/*
 * Builds the name of a scratch file beside a given path, and recognises scratch names and the two
 * state file names by their form alone. Builder and recogniser share the marker, the suffixes and
 * the random length, so both follow a change to one of these constants. The two scratch tests go
 * through one parser that returns the suffix it found, empty for a name of another form.
 */
#include "rtl/ScratchName.h"

#include "rtl/Paths.h"

namespace rtl {

namespace {

constexpr std::string_view kMarker = ".~vt";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::string_view kBackupSuffix = ".bak";
constexpr std::size_t kRandomLength = 6;

bool IsRandomChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string_view SuffixOf(ScratchKind kind) {
  return kind == ScratchKind::Temporary ? kTemporarySuffix : kBackupSuffix;
}

// The suffix of `name` when it is a scratch name, else empty.
std::string_view ScratchSuffix(std::string_view name) {
  // Both suffixes have four characters, so one tail of 4 + 6 + 4 = 14 serves either kind. The
  // shortest match has 16 characters, as in ".a.~vtAb12Cd.tmp".
  const std::size_t tail = kMarker.size() + kRandomLength + kTemporarySuffix.size();
  // A leading dot, at least one character of the original name, the tail.
  if (name.size() < 2 + tail || name.front() != '.') return {};
  std::string_view end = name.substr(name.size() - tail);
  if (end.substr(0, kMarker.size()) != kMarker) return {};
  // X is a letter too, so a template not yet filled in also matches.
  for (char c : end.substr(kMarker.size(), kRandomLength)) {
    if (!IsRandomChar(c)) return {};
  }
  std::string_view suffix = end.substr(kMarker.size() + kRandomLength);
  return suffix == kTemporarySuffix || suffix == kBackupSuffix ? suffix : std::string_view();
}

}  // namespace

std::string ScratchTemplate(const std::string& path, ScratchKind kind) {
  std::string folder = FolderPart(path);
  std::string prefix = folder.empty() ? std::string() : IncludeTrailingDelimiter(folder);
  return prefix + "." + NamePart(path) + std::string(kMarker) + std::string(kRandomLength, 'X') +
         std::string(SuffixOf(kind));
}

bool IsScratchName(std::string_view name) {
  return !ScratchSuffix(name).empty();
}

bool IsTemporaryScratchName(std::string_view name) {
  return ScratchSuffix(name) == kTemporarySuffix;
}

namespace {

// Folds A-Z in `name` alone, so `own` must already be lower case.
bool SameLetters(std::string_view name, std::string_view own) {
  if (name.size() != own.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
    if (c != own[i]) return false;
  }
  return true;
}

}  // namespace

bool IsStateFileName(std::string_view name) {
  return SameLetters(name, kStateFileName) || SameLetters(name, kPartsFileName);
}

}  // namespace rtl
