/*
 * Finds a compiled message catalogue near the executable and answers text lookups from it.
 * UseCatalogueFromEnvironment lets ChooseCatalogue settle on a name for which a file can be
 * opened, then loads that file through ReadCatalogue. The result goes through UseCatalogue into
 * the one slot behind Active, which Translate reads without a lock. While that slot is null,
 * Translate hands back the original text.
 */
#include "rtl/Translate.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "BuildConfig.h"
#include "rtl/Catalogue.h"
#include "rtl/Executable.h"
#include "rtl/Language.h"

namespace rtl {

namespace {

// Catalogues larger than this are not ours; they are not read.
constexpr std::streamoff kMaxCatalogueSize = 16 << 20;

// A local static is built on first use, so a call during another file's static initialisation
// still finds a valid slot.
std::unique_ptr<const Catalogue>& Active() {
  static std::unique_ptr<const Catalogue> active;
  return active;
}

// Where catalogues may lie: beside an installed program
// (<prefix>/bin/../share/locale) and in the build tree (<build>/locale).
std::vector<std::string> CatalogueFolders() {
  std::string exe = ExecutableFolder();
  if (exe.empty()) return {};
  // The root folder already ends in a slash; adding another would give "//locale".
  if (exe != "/") exe += '/';
  return {exe + buildconfig::kLocaleDirFromBinary, exe + "locale"};
}

std::string CatalogueFile(const std::string& folder, const std::string& name) {
  return folder + "/" + name + "/LC_MESSAGES/" + buildconfig::kTextDomain + ".mo";
}

// The first installed file of catalogue `name`; empty when there is none.
std::string FindCatalogueFile(const std::vector<std::string>& folders, const std::string& name) {
  for (const std::string& folder : folders) {
    std::string path = CatalogueFile(folder, name);
    if (std::ifstream(path, std::ios::binary)) return path;
  }
  return {};
}

std::unique_ptr<const Catalogue> ReadCatalogue(const std::string& path) {
  // Opening at the end makes tellg return the size, which is checked before any memory is reserved
  // for the content.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxCatalogueSize) return nullptr;
  in.seekg(0);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in.read(bytes.data(), size)) return nullptr;
  return Catalogue::Parse(std::move(bytes));
}

}  // namespace

void UseCatalogue(std::unique_ptr<const Catalogue> catalogue) {
  // This destroys the previously active catalogue, so no other thread may be inside Translate at
  // that moment.
  Active() = std::move(catalogue);
}

std::string_view Translate(const char* original) {
  if (const Catalogue* catalogue = Active().get()) {
    if (std::optional<std::string_view> text = catalogue->Find(original)) return *text;
  }
  return original;
}

void UseCatalogueFromEnvironment() {
  const std::vector<std::string> folders = CatalogueFolders();
  const std::string name = ChooseCatalogue(
      [](const char* variable) {
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null; unset therefore reads as empty.
        const char* value = std::getenv(variable);
        return std::string(value ? value : "");
      },
      [&](const std::string& candidate) { return !FindCatalogueFile(folders, candidate).empty(); });
  if (name.empty()) {
    UseCatalogue(nullptr);
    return;
  }
  UseCatalogue(ReadCatalogue(FindCatalogueFile(folders, name)));
}

}  // namespace rtl
