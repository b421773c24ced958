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

// How a conversion stopped. Each converts what fits and reports in *inlen
// and *outlen how much it took and gave; the adapters below turn the outcome
// into the return value of the library's version.
enum class Stop {
  kDone,      // all taken, or the rest is part of a character that comes next
  kNoRoom,    // the output is full
  kInvalid,   // a character that cannot be converted
  kCutOff,    // a sequence cut off at the end of the input
};

template <std::size_t Slot>
Stop ToUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  const ByteTable& table = tables[Slot];
  const unsigned char* const inStart = in;
  const unsigned char* const inEnd = in + *inlen;
  unsigned char* const outStart = out;
  unsigned char* const outEnd = out + *outlen;
  Stop result = Stop::kDone;
  while (in < inEnd) {
    const char32_t c = table.toUnicode[*in];
    if (c == 0 && *in != 0) {
      result = Stop::kInvalid;
      break;
    }
    const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (outEnd - out < size) {
      result = Stop::kNoRoom;
      break;
    }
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
  return result;
}

template <std::size_t Slot>
Stop FromUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  const ByteTable& table = tables[Slot];
  const unsigned char* const inStart = in;
  const unsigned char* const inEnd = in + *inlen;
  unsigned char* const outStart = out;
  unsigned char* const outEnd = out + *outlen;
  Stop result = Stop::kDone;
  while (in < inEnd) {
    if (out == outEnd) {
      result = Stop::kNoRoom;
      break;
    }
    const unsigned char lead = *in;
    if (lead < 0x80) {
      *out++ = *in++;
      continue;
    }
    const int size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (size == 0) {
      result = Stop::kInvalid;
      break;
    }
    if (inEnd - in < size) {
      result = Stop::kCutOff;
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
      result = Stop::kInvalid;  // libxml2 writes a character reference in its place
      break;
    }
    *out++ = found->second;
    in += size;
  }
  *outlen = static_cast<int>(out - outStart);
  *inlen = static_cast<int>(in - inStart);
  return result;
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
Stop DoubleByteToUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  // Every byte gives at most three bytes of UTF-8 (a character of two bytes
  // at most four).
  const int room = *outlen;
  int taken = 0;
  std::string text;
  Stop result = Stop::kDone;
  while (taken < *inlen) {
    const bool lead = ::IsDBCSLeadByteEx(Page, in[taken]) != 0;
    const int size = lead ? 2 : 1;
    if (taken + size > *inlen) break;  // the rest of the character comes next call
    wchar_t units[2];
    const int count = ::MultiByteToWideChar(
        Page, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(in + taken), size, units, 2);
    if (count <= 0) {
      result = Stop::kInvalid;
      break;
    }
    const std::size_t before = text.size();
    AppendUtf8(units, count, text);
    if (static_cast<int>(text.size()) > room) {
      text.resize(before);
      result = Stop::kNoRoom;
      break;
    }
    taken += size;
  }
  std::copy(text.begin(), text.end(), out);
  *outlen = static_cast<int>(text.size());
  *inlen = taken;
  return result;
}

template <unsigned Page>
Stop Utf8ToDoubleByte(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  int taken = 0, written = 0;
  Stop result = Stop::kDone;
  while (taken < *inlen) {
    const unsigned char lead = in[taken];
    const int size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (size == 0) {
      result = Stop::kInvalid;
      break;
    }
    if (taken + size > *inlen) {
      result = Stop::kCutOff;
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
      result = Stop::kInvalid;  // libxml2 writes a character reference in its place
      break;
    }
    if (written + n > *outlen) {
      result = Stop::kNoRoom;
      break;
    }
    std::copy(bytes, bytes + n, out + written);
    written += n;
    taken += size;
  }
  *outlen = written;
  *inlen = taken;
  return result;
}

// The library's interface to converters: up to 2.13 a table of handlers for
// the whole process, from 2.14 on a lookup that each parser and encoder asks.
#if LIBXML_VERSION >= 21400

template <auto Convert>
xmlCharEncError Converter(void*, unsigned char* out, int* outlen, const unsigned char* in,
                          int* inlen, int) {
  if (!out || !outlen || !inlen) return XML_ENC_ERR_INTERNAL;
  if (!in) {
    *outlen = *inlen = 0;
    return XML_ENC_ERR_SUCCESS;
  }
  switch (Convert(out, outlen, in, inlen)) {
    case Stop::kNoRoom:
      return XML_ENC_ERR_SPACE;
    case Stop::kInvalid:
      return XML_ENC_ERR_INPUT;
    default:  // what is left waits for the next call
      return XML_ENC_ERR_SUCCESS;
  }
}

struct Converters {
  xmlCharEncConvFunc toUtf8;
  xmlCharEncConvFunc fromUtf8;
};

// The encodings by their names and aliases in lower case: filled at
// initialisation, only read afterwards.
std::unordered_map<std::string, Converters> known;

std::string Lower(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

void Add(std::string_view name, std::initializer_list<std::string_view> aliases, Converters converters) {
  known.emplace(Lower(name), converters);
  for (std::string_view alias : aliases) known.emplace(Lower(alias), converters);
}

// The library asks here for what it does not know itself.
xmlParserErrors FindEncoding(void*, const char* name, xmlCharEncFlags, xmlCharEncodingHandler** out) {
  const auto found = known.find(Lower(name));
  if (found == known.end()) return XML_ERR_UNSUPPORTED_ENCODING;
  return xmlCharEncNewCustomHandler(name, found->second.toUtf8, found->second.fromUtf8, nullptr,
                                    nullptr, nullptr, out);
}

template <std::size_t... Slots>
void RegisterAll(std::index_sequence<Slots...>) {
  (
      [] {
        const Encoding& e = kEncodings[Slots];
        if (Fill(tables[Slots], e.page)) {
          Add(e.name, e.aliases, {Converter<ToUtf8<Slots>>, Converter<FromUtf8<Slots>>});
        }
      }(),
      ...);
}

template <std::size_t... Slots>
void RegisterDoubleByte(std::index_sequence<Slots...>) {
  (
      [] {
        const DoubleByteEncoding& e = kDoubleByte[Slots];
        constexpr unsigned page = kDoubleBytePages[Slots];
        CPINFO info;
        if (e.page == page && ::GetCPInfo(page, &info)) {
          Add(e.name, e.aliases,
              {Converter<DoubleByteToUtf8<page>>, Converter<Utf8ToDoubleByte<page>>});
        }
      }(),
      ...);
}

#else

// -2 for a character that cannot be converted, -3 for a sequence cut off at
// the end of the input, otherwise the bytes given (the caller calls again
// for the rest).
template <auto Convert>
int Converter(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
  if (!out || !outlen || !inlen) return -1;
  if (!in) {
    *outlen = *inlen = 0;
    return 0;
  }
  switch (Convert(out, outlen, in, inlen)) {
    case Stop::kInvalid:
      return -2;
    case Stop::kCutOff:
      return -3;
    default:
      return *outlen;
  }
}

// An encoding that the library already knows keeps its own handler.
bool Known(const std::string& name) {
  xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(name.c_str());
  if (!handler) return false;
  xmlCharEncCloseFunc(handler);
  return true;
}

void Add(const std::string& name, std::initializer_list<std::string_view> aliases,
         xmlCharEncodingInputFunc toUtf8, xmlCharEncodingOutputFunc fromUtf8) {
  xmlNewCharEncodingHandler(name.c_str(), toUtf8, fromUtf8);
  for (std::string_view alias : aliases) {
    xmlAddEncodingAlias(name.c_str(), std::string(alias).c_str());
  }
}

template <std::size_t... Slots>
void RegisterAll(std::index_sequence<Slots...>) {
  (
      [] {
        const Encoding& e = kEncodings[Slots];
        const std::string name(e.name);
        if (Known(name) || !Fill(tables[Slots], e.page)) return;
        Add(name, e.aliases, Converter<ToUtf8<Slots>>, Converter<FromUtf8<Slots>>);
      }(),
      ...);
}

template <std::size_t... Slots>
void RegisterDoubleByte(std::index_sequence<Slots...>) {
  (
      [] {
        const DoubleByteEncoding& e = kDoubleByte[Slots];
        const std::string name(e.name);
        constexpr unsigned page = kDoubleBytePages[Slots];
        CPINFO info;
        if (Known(name) || e.page != page || !::GetCPInfo(page, &info)) return;
        Add(name, e.aliases, Converter<DoubleByteToUtf8<page>>, Converter<Utf8ToDoubleByte<page>>);
      }(),
      ...);
}

#endif

}  // namespace

void RegisterPlatformEncodings() {
  RegisterAll(std::make_index_sequence<kCount>());
  RegisterDoubleByte(std::make_index_sequence<std::size(kDoubleByte)>());
}

#if LIBXML_VERSION >= 21400

void UsePlatformEncodings(xmlParserCtxtPtr parser) {
  xmlCtxtSetCharEncConvImpl(parser, FindEncoding, nullptr);
}

xmlCharEncodingHandlerPtr OpenEncoder(const char* name) {
  xmlCharEncodingHandlerPtr encoder = nullptr;
  if (xmlCreateCharEncodingHandler(name, XML_ENC_OUTPUT, FindEncoding, nullptr, &encoder) !=
      XML_ERR_OK) {
    return nullptr;
  }
  return encoder;
}

#else

void UsePlatformEncodings(xmlParserCtxtPtr) {}

xmlCharEncodingHandlerPtr OpenEncoder(const char* name) { return xmlFindCharEncodingHandler(name); }

#endif

}  // namespace xmlsvc::detail
