#include "rtl/Console.h"

#include <errno.h>
#include <iconv.h>

#include <cctype>

#include "rtl/Exceptions.h"
#include "rtl/Utf8.h"

namespace rtl {

namespace {

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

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

bool IsPassThroughCharset(std::string_view charset) {
  std::string u = Upper(charset);
  return u.empty() || u == "UTF-8" || u == "UTF8" || u == "ANSI_X3.4-1968" || u == "ASCII" ||
         u == "US-ASCII";
}

std::string ConvertFromUtf8(std::string_view text, const std::string& charset) {
  if (text.empty()) return {};
  IconvHandle cd(charset);
  if (!cd.ok()) throw EInOutError("Unknown character set " + charset);
  std::string out;
  out.reserve(text.size());
  char buf[16];
  // Convert one character at a time so that a character the set lacks
  // becomes a single '?', whatever iconv would have done with it.
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8(text, i);
    const std::size_t len = c.length;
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
      iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
      out += '?';
    } else {
      out.append(buf, o - buf);
    }
    i += len;
  }
  return out;
}

std::string ToOem(std::string_view text) {
  const std::string& charset = ConsoleCharset();
  if (text.empty() || IsPassThroughCharset(charset)) return std::string(text);
  return ConvertFromUtf8(text, charset);
}

void WriteConsoleLine(std::string_view text) {
  std::string line = ToOem(text);
  line += '\n';
  WriteConsoleRaw(line);
}

}  // namespace rtl
