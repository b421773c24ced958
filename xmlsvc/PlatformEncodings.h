// Character encodings that the platform adds to the XML libraries' own.
#pragma once

#include <libxml/encoding.h>
#include <libxml/parser.h>

namespace xmlsvc::detail {

// Makes the legacy single-byte encodings (windows-1251, windows-1252,
// koi8-r, cp866 ...) known to libxml2 for reading and writing where the
// libraries were built without iconv. Called once, at initialisation.
void RegisterPlatformEncodings();

// Lets a parse with `parser` read those encodings: libxml2 2.14 and later
// look them up per parser instead of in a table of the whole process.
void UsePlatformEncodings(xmlParserCtxtPtr parser);

// The encoder that writes `name` (those encodings included), for the caller
// to close; null when there is none. UTF-8, which the library writes
// natively, is asked for by no caller.
xmlCharEncodingHandlerPtr OpenEncoder(const char* name);

}  // namespace xmlsvc::detail
