#include "xmlsvc/msxsl/MsxslFunctions.h"

#include <libxslt/extensions.h>

#include <mutex>

#include "xmlsvc/msxsl/XPathFunctions.h"

namespace xmlsvc::msxsl {

namespace {

struct FunctionEntry {
  const char* name;
  xmlXPathFunction function;
};

constexpr FunctionEntry kFunctions[] = {
    {"node-set", NodeSetFunction},
    {"local-name", LocalNameFunction},
    {"namespace-uri", NamespaceUriFunction},
    {"number", NumberFunction},
    {"string-compare", StringCompareFunction},
    {"utc", UtcFunction},
    {"format-date", FormatDateFunction},
    {"format-time", FormatTimeFunction},
};

}  // namespace

void RegisterMsxslFunctions() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const FunctionEntry& entry : kFunctions) {
      xsltRegisterExtModuleFunction(reinterpret_cast<const xmlChar*>(entry.name),
                                    reinterpret_cast<const xmlChar*>(kNamespace), entry.function);
    }
  });
}

}  // namespace xmlsvc::msxsl
