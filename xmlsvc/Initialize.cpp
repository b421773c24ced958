#include <libexslt/exslt.h>
#include <libxml/parser.h>

#include <mutex>

#include "xmlsvc/ErrorCapture.h"
#include "xmlsvc/OutOfMemory.h"
#include "xmlsvc/ParsingSafety.h"
#include "xmlsvc/PlatformEncodings.h"
#include "xmlsvc/XmlServices.h"
#include "xmlsvc/msxsl/MsxslFunctions.h"

namespace xmlsvc {

void InitializeXmlServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Before the libraries allocate anything of their own.
    detail::InstallAllocationWatch();
    xmlInitParser();
    // Handlers first, so that nothing the set-up reports reaches the console.
    detail::InstallErrorHandlers();
    detail::InstallParsingSafety();
    detail::RegisterPlatformEncodings();
    exsltRegisterAll();
    msxsl::RegisterMsxslFunctions();
  });
}

}  // namespace xmlsvc
