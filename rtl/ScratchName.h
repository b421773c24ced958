// Names of the temporary files through which outputs and rewritten sources
// are written. A file named so is never taken for a source: the walk skips
// it, and a later run may remove one that no writer holds any more.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// The mkstemp template for a temporary file beside `path`: the folder of
// `path`, then "." + its name + ".~vt" + six X + ".tmp".
std::string ScratchTemplate(const std::string& path);

// True when `name` (a name without folder) has the form ScratchTemplate
// gives after mkstemp filled in the six characters.
bool IsScratchName(std::string_view name);

}  // namespace rtl
