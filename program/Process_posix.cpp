/*
 * Ignores SIGPIPE, so such writes return EPIPE, and copies argv without its first entry.
 */
#include <signal.h>

#include "program/Process.h"

namespace program {

void IgnoreBrokenPipe() {
  ::signal(SIGPIPE, SIG_IGN);
}

Arguments ProgramArguments(int argc, char** argv) {
  return Arguments(argv + 1, argv + argc);
}

}  // namespace program
