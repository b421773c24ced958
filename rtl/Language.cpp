/*
 * Picks the message catalogue for the user's locale settings. ChooseCatalogue gathers the wanted
 * locale names from the environment, and Resolve tries them in order until one is served, either
 * by a catalogue or by the original texts, which an empty result stands for. Both the environment
 * and the list of catalogues are reached through the caller's functions.
 */
#include "rtl/Language.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace rtl {

namespace {

constexpr char kEnglish[] = "en";
constexpr char kOriginalLanguage[] = "ru";

struct LocaleName {
  std::string language;   // "pt"
  std::string territory;  // "BR", may be empty
  std::string modifier;   // "latin", may be empty
};

// Splits "language[_territory][.codeset][@modifier]"; the codeset does not
// matter here.
LocaleName SplitLocaleName(std::string_view name) {
  // The modifier is cut off first, then the codeset: "sr_RS.UTF-8@latin" gives "sr", "RS" and
  // "latin".
  LocaleName parts;
  std::size_t at = name.find('@');
  if (at != std::string_view::npos) {
    parts.modifier = name.substr(at + 1);
    name = name.substr(0, at);
  }
  name = name.substr(0, name.find('.'));
  std::size_t underscore = name.find('_');
  parts.language = name.substr(0, underscore);
  if (underscore != std::string_view::npos) parts.territory = name.substr(underscore + 1);
  return parts;
}

bool IsCLocale(std::string_view name) {
  // The dot and the at sign matter: "C.UTF-8" is the C locale, while a longer name that merely
  // starts with C is not.
  return name == "C" || name == "POSIX" || name.substr(0, 2) == "C." || name.substr(0, 2) == "C@";
}

// The outcome for one locale name: the originals (empty string), a catalogue
// name, or nothing when no catalogue serves it.
std::optional<std::string> Resolve(std::string_view name, const CatalogueExists& exists) {
  if (IsCLocale(name)) return std::string();
  LocaleName parts = SplitLocaleName(name);
  if (parts.language.empty()) return std::nullopt;
  if (parts.language == kOriginalLanguage) return std::string();
  std::vector<std::string> candidates;
  const std::string withTerritory =
      parts.territory.empty() ? std::string() : parts.language + "_" + parts.territory;
  // Candidates run from the most specific to the least: sr_RS@latin, sr@latin, sr_RS, sr.
  if (!parts.modifier.empty()) {
    if (!withTerritory.empty()) candidates.push_back(withTerritory + "@" + parts.modifier);
    candidates.push_back(parts.language + "@" + parts.modifier);
  }
  if (!withTerritory.empty()) candidates.push_back(withTerritory);
  candidates.push_back(parts.language);
  for (const std::string& candidate : candidates) {
    if (exists(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

std::string ChooseCatalogue(const EnvironmentLookup& env, const CatalogueExists& exists) {
  // LANGUAGE lists languages in the order the user prefers them.
  std::vector<std::string> wanted;
  const std::string languages = env("LANGUAGE");
  for (std::size_t start = 0; start < languages.size();) {
    std::size_t end = std::min(languages.find(':', start), languages.size());
    // Empty entries are skipped, so "de::fr" gives de and fr.
    if (end > start) wanted.push_back(languages.substr(start, end - start));
    start = end + 1;
  }
  // One entry in LANGUAGE is enough to keep these variables from being read, and the first that is
  // not empty hides the ones after it.
  if (wanted.empty()) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      std::string value = env(name);
      if (!value.empty()) {
        wanted.push_back(value);
        break;
      }
    }
  }
  if (wanted.empty()) return std::string();
  for (const std::string& name : wanted) {
    // An empty string found here is an answer too: "ru:de" ends with the originals and never tries
    // de.
    if (std::optional<std::string> found = Resolve(name, exists)) return *found;
  }
  // Reached when languages were asked for but none is served; English is then preferred to the
  // originals if its catalogue exists.
  return exists(kEnglish) ? kEnglish : std::string();
}

}  // namespace rtl
