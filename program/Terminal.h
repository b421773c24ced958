// Standard error as a terminal, for the progress line.
#pragma once

#include <string_view>

namespace program {

bool StandardErrorIsTerminal();

// The width of the terminal on standard error in columns; 0 when unknown.
int StandardErrorColumns();

// Writes bytes to standard error; a failed write is dropped, since the
// progress line is only a courtesy.
void WriteStandardError(std::string_view bytes);

}  // namespace program
