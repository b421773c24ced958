#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <string.h>
#include <unistd.h>

#include "rtl/Console.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"

namespace rtl {

const std::string& ConsoleCharset() {
  static const std::string charset = [] {
    // Only the character set is taken from the environment; everything else
    // keeps the "C" conventions.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return std::string("ANSI_X3.4-1968");
    std::string name = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    return name;
  }();
  return charset;
}

void WriteConsoleRaw(std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(STDOUT_FILENO, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EInOutError(Format(msg::SConsoleWriteError, {strerror(errno)}));
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void WaitForEnter() {
  char c;
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') return;
  }
}

}  // namespace rtl
