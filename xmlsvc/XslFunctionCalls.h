// Calls from a stylesheet into an XslFunctions object.
#pragma once

#include <libxslt/xsltInternals.h>

#include <string>
#include <vector>

#include "xmlsvc/XmlServices.h"

namespace xmlsvc::detail {

// Registers the functions `names` of `functions` in the namespace `uri` on
// `context`, which keeps a pointer to `functions`: it must outlive the
// transformation. False when the library runs out of memory.
bool RegisterFunctions(xsltTransformContextPtr context, const XslFunctions& functions,
                       const std::string& uri, const std::vector<std::string>& names);

}  // namespace xmlsvc::detail
