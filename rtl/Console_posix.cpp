/*
 * Talks to standard output and input through plain system calls and converts text with iconv.
 * WriteConsoleLine sends its text through ToOem, which picks the target by ConsoleCharset and
 * calls ConvertFromUtf8 where needed, and then hands the bytes to WriteConsoleRaw.
 */
#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string.h>
#include <unistd.h>

#include "rtl/Console.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Utf8.h"

namespace rtl {

namespace {

class IconvHandle {
 public:
  explicit IconvHandle(const std::string& to) : cd_(iconv_open(to.c_str(), "UTF-8")) {}
  ~IconvHandle() {
    if (ok()) iconv_close(cd_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

std::string ConvertFromUtf8(std::string_view text, const std::string& charset) {
  if (text.empty()) return {};
  IconvHandle cd(charset);
  if (!cd.ok()) throw EInOutError("Unknown character set " + charset);
  std::string out;
  out.reserve(text.size());
  // Holds one character's output; if that did not fit, iconv would fail and the character become
  // '?'.
  char buf[16];
  // Convert one character at a time so that a character the set lacks
  // becomes a single '?', whatever iconv would have done with it.
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8(text, i);
    const std::size_t len = c.length;
    // A byte that is not valid UTF-8 gives one '?' and a step of one byte, so decoding resumes
    // right behind it.
    if (c.code >= kStrayByteBase) {
      out += '?';
      ++i;
      continue;
    }
    char* in = const_cast<char*>(text.data() + i);
    std::size_t inLeft = len;
    char* o = buf;
    std::size_t outLeft = sizeof buf;
    if (iconv(cd.get(), &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1)) {
      // Returns the descriptor to its initial state, so that a failed character cannot affect the
      // next one.
      iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
      out += '?';
    } else {
      out.append(buf, o - buf);
    }
    i += len;
  }
  return out;
}

const std::string& ConsoleCharset() {
  // Worked out on the first call and kept, so later changes to the environment have no effect.
  static const std::string charset = [] {
    // Only the character set is taken from the environment; everything else
    // keeps the "C" conventions.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    // The environment may name a locale that is not installed. IsPassThroughCharset accepts this
    // name, so the text then goes out unconverted.
    if (loc == static_cast<locale_t>(0)) return std::string("ANSI_X3.4-1968");
    // The string belongs to the locale and must be copied before freelocale.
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
    // A write may take only part of the bytes, for instance into a pipe; the loop sends the rest.
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void WriteConsoleLine(std::string_view text) {
  std::string line = ToOem(text);
  line += '\n';
  WriteConsoleRaw(line);
}

void WaitForEnter() {
  char c;
  for (;;) {
    // Reading single bytes leaves whatever follows the line break unread for others.
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // End of input and errors return before `c` is looked at, as it is set only when a byte was
    // read.
    if (n <= 0 || c == '\n') return;
  }
}

}  // namespace rtl
