#include "xmlsvc/LibraryVersions.h"

#include <libxml/xmlversion.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltconfig.h>

#include <cstdlib>

namespace xmlsvc {

namespace {

// The libraries number a version a.b.c as a * 10000 + b * 100 + c.
std::string Dotted(long number) {
  return std::to_string(number / 10000) + "." + std::to_string(number / 100 % 100) + "." +
         std::to_string(number % 100);
}

}  // namespace

LibraryVersions RunningLibraryVersions() {
  return {Dotted(std::strtol(xmlParserVersion, nullptr, 10)), Dotted(xsltLibxsltVersion)};
}

}  // namespace xmlsvc
