/*
 * Converts with iconv and accepts only text that survives the way there and back. Each Converter
 * owns one descriptor for one direction; EncodeUtf8As uses a pair of them, while
 * IsSingleByteAsciiCharset feeds single bytes to one and judges the character set by the outcomes.
 */
#include <errno.h>
#include <iconv.h>

#include "rtl/Charset.h"

namespace rtl {

namespace {

class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  // A copy would close the same descriptor twice.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  enum class Outcome { kDone, kInvalid, kIncomplete };

  // Converts the whole of `in` into `out` and closes the shift state. Stops
  // at a byte or character that does not convert (kInvalid) or at input that
  // ends inside a character (kIncomplete).
  Outcome Convert(std::string_view in, std::string& out) {
    // The descriptor remembers its shift state, so it is reset in case an earlier conversion
    // stopped halfway.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    char buffer[256];
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    for (;;) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      // Once the input is used up, a last call with null input writes any closing shift sequence.
      // Empty input comes straight here.
      const bool finishing = inLeft == 0;
      std::size_t r = finishing ? iconv(cd_, nullptr, nullptr, &outPtr, &outLeft)
                                : iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      // Collected before the result is examined, since iconv may have produced output before it
      // stopped.
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (r == static_cast<std::size_t>(-1)) {
        // The buffer was merely full. Its content is already saved and inPtr has advanced, so the
        // loop carries on from there.
        if (errno == E2BIG) continue;
        return errno == EINVAL ? Outcome::kIncomplete : Outcome::kInvalid;
      }
      if (finishing) return Outcome::kDone;
    }
  }

 private:
  iconv_t cd_;
};

}  // namespace

bool IsSingleByteAsciiCharset(const std::string& charset) {
  Converter decode("UTF-8", charset);
  if (!decode.ok()) return false;
  std::string text;
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const Converter::Outcome outcome = decode.Convert(std::string_view(&byte, 1), text);
    // An ASCII byte must decode to itself. A higher byte may be unassigned (kInvalid), but must
    // not need further bytes or decode to nothing.
    if (b < 0x80) {
      if (outcome != Converter::Outcome::kDone || text != std::string_view(&byte, 1)) return false;
    } else if (outcome == Converter::Outcome::kIncomplete ||
               (outcome == Converter::Outcome::kDone && text.empty())) {
      return false;  // a byte that only starts a character or shifts state
    }
  }
  return true;
}

std::optional<std::string> EncodeUtf8As(std::string_view utf8, const std::string& charset) {
  Converter encode(charset, "UTF-8");
  Converter decode("UTF-8", charset);
  if (!encode.ok() || !decode.ok()) return std::nullopt;
  std::string bytes, back;
  if (encode.Convert(utf8, bytes) != Converter::Outcome::kDone) return std::nullopt;
  // iconv can report success for a character it replaced with a similar one; comparing with the
  // original text reveals that.
  if (decode.Convert(bytes, back) != Converter::Outcome::kDone || back != utf8) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace rtl
