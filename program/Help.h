#pragma once

namespace program {

// Writes the help screen's introduction and the list of keys that /h shows.
void WriteHelpText();

// The text of --help: the introduction, every key, and what the keys alone
// do not tell (how keys combine, the standard requests, the exit codes).
void WriteFullHelpText();

// Shows the help screen and waits for Enter (or the end of input).
void ShowHelp();

}  // namespace program
