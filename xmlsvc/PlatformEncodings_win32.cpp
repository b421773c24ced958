#include <libxml/encoding.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "xmlsvc/PlatformEncodings.h"

namespace xmlsvc::detail {

namespace {

// A single-byte code page as two tables built once from the system's own
// conversion (MultiByteToWideChar), so that no conversion call, and no
// code-page set-up, happens per document.
struct ByteTable {
  std::array<char32_t, 256> toUnicode{};  // 0: the byte has no character
  std::unordered_map<char32_t, unsigned char> fromUnicode;
};

struct Encoding {
  unsigned page;
  std::string_view name;
  std::initializer_list<std::string_view> aliases;
};

// The encodings that iconv would give on Linux and libxml2 lacks without it
// (it keeps ISO-8859-1 to -16 built in).
const Encoding kEncodings[] = {
    {1250, "windows-1250", {"cp1250", "x-cp1250"}},
    {1251, "windows-1251", {"cp1251", "x-cp1251"}},
    {1252, "windows-1252", {"cp1252", "x-cp1252"}},
    {1253, "windows-1253", {"cp1253"}},
    {1254, "windows-1254", {"cp1254"}},
    {1255, "windows-1255", {"cp1255"}},
    {1256, "windows-1256", {"cp1256"}},
    {1257, "windows-1257", {"cp1257"}},
    {1258, "windows-1258", {"cp1258"}},
    {874, "windows-874", {"cp874"}},
    {866, "cp866", {"ibm866", "866", "csibm866"}},
    {437, "cp437", {"ibm437", "437"}},
    {850, "cp850", {"ibm850", "850"}},
    {852, "cp852", {"ibm852", "852"}},
    {855, "cp855", {"ibm855", "855"}},
    {20866, "koi8-r", {"koi8", "cskoi8r"}},
    {21866, "koi8-u", {}},
    {10007, "x-mac-cyrillic", {"maccyrillic", "mac-cyrillic"}},
};
constexpr std::size_t kCount = std::size(kEncodings);

std::array<ByteTable, kCount> tables;

bool Fill(ByteTable& table, unsigned page) {
  int known = 0;
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    wchar_t unit = 0;
    if (::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, &byte, 1, &unit, 1) != 1) continue;
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    table.toUnicode[b] = unit;
    table.fromUnicode.emplace(unit, static_cast<unsigned char>(b));
    ++known;
  }
  // A code page that the system does not have converts nothing at all.
  return known > 128;
}

// libxml2's contract for both directions: convert what fits, report in
// *inlen and *outlen how much was taken and given; -1 when out of room is
// not an error here (the caller calls again), -2 for a character that
// cannot be converted, -3 for a sequence cut off at the end of the input.
template <std::size_t Slot>
int ToUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  const ByteTable& table = tables[Slot];
  if (!out || !outlen || !inlen) return -1;
  if (!in) {
    *outlen = *inlen = 0;
    return 0;
  }
  const unsigned char* const inStart = in;
  const unsigned char* const inEnd = in + *inlen;
  unsigned char* const outStart = out;
  unsigned char* const outEnd = out + *outlen;
  int result = 0;
  while (in < inEnd) {
    const char32_t c = table.toUnicode[*in];
    if (c == 0 && *in != 0) {
      result = -2;
      break;
    }
    const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (outEnd - out < size) break;
    if (size == 1) {
      *out++ = static_cast<unsigned char>(c);
    } else if (size == 2) {
      *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
      *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
      *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    ++in;
  }
  *outlen = static_cast<int>(out - outStart);
  *inlen = static_cast<int>(in - inStart);
  return result < 0 ? result : *outlen;
}

template <std::size_t Slot>
int FromUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  const ByteTable& table = tables[Slot];
  if (!out || !outlen || !inlen) return -1;
  if (!in) {
    *outlen = *inlen = 0;
    return 0;
  }
  const unsigned char* const inStart = in;
  const unsigned char* const inEnd = in + *inlen;
  unsigned char* const outStart = out;
  unsigned char* const outEnd = out + *outlen;
  int result = 0;
  while (in < inEnd && out < outEnd) {
    const unsigned char lead = *in;
    if (lead < 0x80) {
      *out++ = *in++;
      continue;
    }
    const int size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (size == 0) {
      result = -2;
      break;
    }
    if (inEnd - in < size) {
      result = -3;
      break;
    }
    char32_t code = lead & (0x7F >> size);
    bool wellFormed = true;
    for (int i = 1; i < size; ++i) {
      wellFormed &= (in[i] & 0xC0) == 0x80;
      code = (code << 6) | (in[i] & 0x3F);
    }
    const auto found = table.fromUnicode.find(code);
    if (!wellFormed || found == table.fromUnicode.end()) {
      result = -2;  // libxml2 writes a character reference in its place
      break;
    }
    *out++ = found->second;
    in += size;
  }
  *outlen = static_cast<int>(out - outStart);
  *inlen = static_cast<int>(in - inStart);
  return result < 0 ? result : *outlen;
}

template <std::size_t... Slots>
void RegisterAll(std::index_sequence<Slots...>) {
  (
      [] {
        const Encoding& e = kEncodings[Slots];
        const std::string name(e.name);
        // An encoding that the library already knows keeps its own handler.
        if (xmlCharEncodingHandlerPtr known = xmlFindCharEncodingHandler(name.c_str())) {
          xmlCharEncCloseFunc(known);
          return;
        }
        if (!Fill(tables[Slots], e.page)) return;
        xmlNewCharEncodingHandler(name.c_str(), ToUtf8<Slots>, FromUtf8<Slots>);
        for (std::string_view alias : e.aliases) {
          xmlAddEncodingAlias(name.c_str(), std::string(alias).c_str());
        }
      }(),
      ...);
}

// Double-byte code pages (Japanese, Chinese, Korean): a character takes one
// or two bytes, so they go through the system's conversion call by call,
// each call converting as much as fits at once.
struct DoubleByteEncoding {
  unsigned page;
  std::string_view name;
  std::initializer_list<std::string_view> aliases;
};

const DoubleByteEncoding kDoubleByte[] = {
    {932, "Shift_JIS", {"shift-jis", "sjis", "ms_kanji", "cp932", "windows-31j", "csshiftjis"}},
    {936, "GBK", {"cp936", "gb2312", "euc-cn", "ms936"}},
    {949, "EUC-KR", {"cp949", "uhc", "ks_c_5601-1987"}},
    {950, "Big5", {"cp950", "big5-hkscs"}},
};

// Appends `unit` (and its pair) of UTF-16 text as UTF-8.
void AppendUtf8(const wchar_t* units, int count, std::string& out) {
  for (int i = 0; i < count; ++i) {
    char32_t c = static_cast<char16_t>(units[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(units[++i]) - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

// The same pages as constants, for the conversion functions' templates.
constexpr unsigned kDoubleBytePages[] = {932, 936, 949, 950};

template <unsigned Page>
int DoubleByteToUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  if (!out || !outlen || !inlen) return -1;
  if (!in) {
    *outlen = *inlen = 0;
    return 0;
  }
  // Every byte gives at most three bytes of UTF-8 (a character of two bytes
  // at most four).
  const int room = *outlen;
  int taken = 0;
  std::string text;
  int result = 0;
  while (taken < *inlen) {
    const bool lead = ::IsDBCSLeadByteEx(Page, in[taken]) != 0;
    const int size = lead ? 2 : 1;
    if (taken + size > *inlen) break;  // the rest of the character comes next call
    wchar_t units[2];
    const int count = ::MultiByteToWideChar(
        Page, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(in + taken), size, units, 2);
    if (count <= 0) {
      result = -2;
      break;
    }
    const std::size_t before = text.size();
    AppendUtf8(units, count, text);
    if (static_cast<int>(text.size()) > room) {
      text.resize(before);
      break;
    }
    taken += size;
  }
  std::copy(text.begin(), text.end(), out);
  *outlen = static_cast<int>(text.size());
  *inlen = taken;
  return result < 0 ? result : *outlen;
}

template <unsigned Page>
int Utf8ToDoubleByte(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  if (!out || !outlen || !inlen) return -1;
  if (!in) {
    *outlen = *inlen = 0;
    return 0;
  }
  int taken = 0, written = 0, result = 0;
  while (taken < *inlen) {
    const unsigned char lead = in[taken];
    const int size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (size == 0) {
      result = -2;
      break;
    }
    if (taken + size > *inlen) {
      result = -3;
      break;
    }
    wchar_t units[2];
    const int count = ::MultiByteToWideChar(
        CP_UTF8, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(in + taken), size, units, 2);
    char bytes[4];
    BOOL usedDefault = FALSE;
    const int n = count <= 0 ? 0
                             : ::WideCharToMultiByte(Page, WC_NO_BEST_FIT_CHARS, units, count,
                                                     bytes, sizeof bytes, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) {
      result = -2;  // libxml2 writes a character reference in its place
      break;
    }
    if (written + n > *outlen) break;
    std::copy(bytes, bytes + n, out + written);
    written += n;
    taken += size;
  }
  *outlen = written;
  *inlen = taken;
  return result < 0 ? result : written;
}

template <std::size_t... Slots>
void RegisterDoubleByte(std::index_sequence<Slots...>) {
  (
      [] {
        const DoubleByteEncoding& e = kDoubleByte[Slots];
        const std::string name(e.name);
        constexpr unsigned page = kDoubleBytePages[Slots];
        CPINFO info;
        if (xmlCharEncodingHandlerPtr known = xmlFindCharEncodingHandler(name.c_str())) {
          xmlCharEncCloseFunc(known);
          return;
        }
        if (e.page != page || !::GetCPInfo(page, &info)) return;
        xmlNewCharEncodingHandler(name.c_str(), DoubleByteToUtf8<page>, Utf8ToDoubleByte<page>);
        for (std::string_view alias : e.aliases) {
          xmlAddEncodingAlias(name.c_str(), std::string(alias).c_str());
        }
      }(),
      ...);
}

}  // namespace

void RegisterPlatformEncodings() {
  RegisterAll(std::make_index_sequence<kCount>());
  RegisterDoubleByte(std::make_index_sequence<std::size(kDoubleByte)>());
}

}  // namespace xmlsvc::detail
