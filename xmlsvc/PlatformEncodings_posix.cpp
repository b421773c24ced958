#include "xmlsvc/PlatformEncodings.h"

namespace xmlsvc::detail {

void RegisterPlatformEncodings() {
  // libxml2 reaches every encoding through iconv here.
}

}  // namespace xmlsvc::detail
