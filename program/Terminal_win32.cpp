/*
 * Works on the standard error handle, fetched anew for each call, with console queries and plain
 * WriteFile.
 */
#include <windows.h>

#include "program/Terminal.h"

namespace program {

namespace {

HANDLE StandardError() {
  return ::GetStdHandle(STD_ERROR_HANDLE);
}

}  // namespace

bool StandardErrorIsTerminal() {
  DWORD mode;
  // GetConsoleMode fails for a file or pipe, so its success marks a console.
  return ::GetConsoleMode(StandardError(), &mode) != 0;
}

int StandardErrorColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(StandardError(), &info)) return 0;
  // Both edges are inclusive: Left 0 and Right 79 give 80 columns.
  return info.srWindow.Right - info.srWindow.Left + 1;
}

void WriteStandardError(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!::WriteFile(StandardError(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) ||
        written == 0) {
      return;
    }
    bytes.remove_prefix(written);
  }
}

}  // namespace program
