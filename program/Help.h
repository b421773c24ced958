#pragma once

namespace program {

// Shows the help screen and waits for Enter (or the end of input).
void ShowHelp();

}  // namespace program
