#pragma once

namespace program {

// Writes the help screen's introduction and the list of keys.
void WriteHelpText();

// Shows the help screen and waits for Enter (or the end of input).
void ShowHelp();

}  // namespace program
