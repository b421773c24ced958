#include <windows.h>

#include "program/Process.h"
#include "program/RawCommandLine.h"
#include "rtl/WideText_win32.h"

namespace program {

void IgnoreBrokenPipe() {
  // Nothing to do: a write into a closed pipe fails with ERROR_NO_DATA.
}

Arguments ProgramArguments(int, char**) {
  return SplitCommandLine(rtl::Narrow(::GetCommandLineW()));
}

}  // namespace program
