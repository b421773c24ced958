// Character encodings that the platform adds to the XML libraries' own.
#pragma once

namespace xmlsvc::detail {

// Makes the legacy single-byte encodings (windows-1251, windows-1252,
// koi8-r, cp866 ...) known to libxml2 for reading and writing where the
// libraries were built without iconv. Called once, at initialisation.
void RegisterPlatformEncodings();

}  // namespace xmlsvc::detail
