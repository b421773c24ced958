/*
 * With nothing to register, both set-up calls are empty and OpenEncoder asks libxml2 by name.
 */
#include "xmlsvc/PlatformEncodings.h"

namespace xmlsvc::detail {

void RegisterPlatformEncodings() {
  // libxml2 reaches every encoding through iconv here.
}

void UsePlatformEncodings(xmlParserCtxtPtr) {}

xmlCharEncodingHandlerPtr OpenEncoder(const char* name) {
#if LIBXML_VERSION >= 21300
  xmlCharEncodingHandlerPtr encoder = nullptr;
  // The 1 asks for the output direction; any error becomes null.
  if (xmlOpenCharEncodingHandler(name, 1, &encoder) != XML_ERR_OK) return nullptr;
  return encoder;
#else
  return xmlFindCharEncodingHandler(name);
#endif
}

}  // namespace xmlsvc::detail
