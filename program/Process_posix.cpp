#include <signal.h>

#include "program/Process.h"

namespace program {

void IgnoreBrokenPipe() {
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace program
