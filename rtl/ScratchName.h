// Names of the temporary files through which outputs and rewritten sources
// are written, and of the file where update runs keep what each page was
// made from. A file named so is never taken for a source: the walk skips
// it, and a later run may remove a temporary one that no writer holds any
// more.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

enum class ScratchKind {
  // A file being written; a writer holds a lock on it while it lives.
  Temporary,
  // A copy of a file's old content kept while the file is rewritten in
  // place; left behind only by a crash, for the user to recover from.
  Backup,
};

// The name template for a scratch file beside `path`: the folder of
// `path`, then "." + its name + ".~vt" + six X + ".tmp" (or ".bak"). The
// suffix is ScratchSuffixLength characters long.
std::string ScratchTemplate(const std::string& path, ScratchKind kind = ScratchKind::Temporary);
inline constexpr int ScratchSuffixLength = 4;

// True when `name` (a name without folder) has the form ScratchTemplate
// gives, of either kind, once the six X are letters or digits.
bool IsScratchName(std::string_view name);
// True for the temporary kind only.
bool IsTemporaryScratchName(std::string_view name);

// The name of the state file of update runs, one per output location.
inline constexpr char kStateFileName[] = ".veltrane-state";
// Beside it, what the pages gave to the run's own files, which the state's
// records point into.
inline constexpr char kPartsFileName[] = ".veltrane-parts";
// True when `name` (a name without folder) is kStateFileName or
// kPartsFileName, ASCII letters in either case.
bool IsStateFileName(std::string_view name);

}  // namespace rtl
