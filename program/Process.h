// What the program takes from, and sets in, its process.
#pragma once

#include "program/Keys.h"

namespace program {

// A write into a closed pipe fails with an error instead of ending the
// process.
void IgnoreBrokenPipe();

// The command-line arguments after the program's name, in UTF-8: on POSIX
// the ones the system passed to main; on Windows the raw command line split
// by the program's own rules (SplitCommandLine), not by the C runtime's.
Arguments ProgramArguments(int argc, char** argv);

}  // namespace program
