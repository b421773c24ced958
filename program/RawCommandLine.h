// The arguments in a raw command line, as a Windows program reads them from
// the line the system hands it.
#pragma once

#include <string_view>

#include "program/Keys.h"

namespace program {

// Splits `commandLine` (UTF-8) into arguments and drops the first, the
// program's own name. Blanks and control characters (codes up to 32)
// separate arguments; a double quote starts a stretch, ended by the next
// double quote, in which blanks belong to the argument; the quotes
// themselves are dropped. A pair of double quotes that stands alone gives
// no argument. There is no escape character: a backslash is an ordinary one.
Arguments SplitCommandLine(std::string_view commandLine);

}  // namespace program
