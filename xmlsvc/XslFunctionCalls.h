// Calls from a stylesheet into an XslFunctions object.
#pragma once

#include <libxslt/xsltInternals.h>

#include <string>
#include <vector>

#include "xmlsvc/XmlServices.h"

namespace xmlsvc::detail {

// The functions of one transformation, and whether it called any.
struct FunctionBinding {
  const XslFunctions* functions = nullptr;
  bool called = false;
};

// Registers the functions `names` of `binding` in the namespace `uri` on
// `context`, which keeps a pointer to `binding`: it must outlive the
// transformation. False when the library runs out of memory.
bool RegisterFunctions(xsltTransformContextPtr context, FunctionBinding& binding,
                       const std::string& uri, const std::vector<std::string>& names);

}  // namespace xmlsvc::detail
