// The versions of the XML libraries that the program runs on.
#pragma once

#include <string>

namespace xmlsvc {

struct LibraryVersions {
  std::string libxml2;  // "2.9.14"
  std::string libxslt;  // "1.1.35"
};

// Read from the loaded libraries themselves, which may be newer than the
// headers the program was built with.
LibraryVersions RunningLibraryVersions();

}  // namespace xmlsvc
