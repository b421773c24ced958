// Which message catalogue the user's environment asks for.
#pragma once

#include <functional>
#include <string>

namespace rtl {

// The value of an environment variable, empty when it is unset.
using EnvironmentLookup = std::function<std::string(const char* name)>;
// Whether a catalogue of this name (e.g. "en", "pt_BR") is installed.
using CatalogueExists = std::function<bool(const std::string& name)>;

// The name of the catalogue to use, or the empty string for the original
// Russian texts. The first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is
// set and not empty decides, the way gettext reads them; LANGUAGE may list
// several languages, separated by colons, the first one available winning.
// Russian and the C and POSIX locales give the originals; a language without
// a catalogue falls back to English, and to the originals when English is
// not installed either.
std::string ChooseCatalogue(const EnvironmentLookup& env, const CatalogueExists& exists);

}  // namespace rtl
