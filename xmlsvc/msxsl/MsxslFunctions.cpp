#include "xmlsvc/msxsl/MsxslFunctions.h"

#include <libxslt/extensions.h>

#include <libxml/xpathInternals.h>

#include <mutex>
#include <new>

#include "xmlsvc/OutOfMemory.h"
#include "xmlsvc/msxsl/XPathFunctions.h"

namespace xmlsvc::msxsl {

namespace {

struct FunctionEntry {
  const char* name;
  xmlXPathFunction function;
};

// No exception may unwind through libxml2: running out of memory inside a
// function is an XPath memory error, and counted so that the call reports
// it.
template <xmlXPathFunction Function>
void Guarded(xmlXPathParserContextPtr ctxt, int nargs) {
  try {
    Function(ctxt, nargs);
  } catch (const std::bad_alloc&) {
    detail::NoteAllocationFailure();
    xmlXPathErr(ctxt, XPATH_MEMORY_ERROR);
  } catch (...) {
    xmlXPathErr(ctxt, XPATH_EXPR_ERROR);
  }
}

constexpr FunctionEntry kFunctions[] = {
    {"node-set", Guarded<NodeSetFunction>},
    {"local-name", Guarded<LocalNameFunction>},
    {"namespace-uri", Guarded<NamespaceUriFunction>},
    {"number", Guarded<NumberFunction>},
    {"string-compare", Guarded<StringCompareFunction>},
    {"utc", Guarded<UtcFunction>},
    {"format-date", Guarded<FormatDateFunction>},
    {"format-time", Guarded<FormatTimeFunction>},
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
