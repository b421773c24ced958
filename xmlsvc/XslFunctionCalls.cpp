/*
 * Lets a running transformation call the methods of an XslFunctions object. Before the run,
 * RegisterFunctions leaves the binding in the context and registers one shared callback under each
 * name. When an expression calls a name, the callback finds the binding again, gathers the
 * arguments as strings and pushes the answer. Exceptions end here as XPath errors, because they
 * must not unwind through the library's C frames.
 */
#include "xmlsvc/XslFunctionCalls.h"

#include <libxml/xpathInternals.h>
#include <libxslt/extensions.h>
#include <libxslt/xsltutils.h>

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "xmlsvc/LibraryHandles.h"

namespace xmlsvc::detail {

namespace {

// The one entry point of every registered function: the library tells which
// one was called through the XPath context.
void CallFunction(xmlXPathParserContextPtr parser, int count) {
  xsltTransformContextPtr transform = xsltXPathGetTransformContext(parser);
  auto* binding = transform ? static_cast<FunctionBinding*>(transform->_private) : nullptr;
  const XslFunctions* functions = binding ? binding->functions : nullptr;
  if (!functions || count < 0) {
    xmlXPathErr(parser, XPATH_UNKNOWN_FUNC_ERROR);
    return;
  }
  try {
    std::vector<std::string> arguments(static_cast<std::size_t>(count));
    // The last argument is on top of the stack, so the slots fill from the back: with two
    // arguments, the first pop goes to index 1.
    for (int i = count - 1; i >= 0; --i) {
      const XmlCharPtr text(xmlXPathPopString(parser));
      if (parser->error != XPATH_EXPRESSION_OK) return;
      if (text) arguments[static_cast<std::size_t>(i)] = reinterpret_cast<const char*>(text.get());
    }
    const char* name = reinterpret_cast<const char*>(parser->context->function);
    // Set before the call, so a function that throws still counts as called.
    binding->called = true;
    const std::string result = functions->Call(name ? name : "", arguments);
    xmlXPathObjectPtr value = xmlXPathNewString(BAD_CAST result.c_str());
    if (!value) {
      xmlXPathErr(parser, XPATH_MEMORY_ERROR);
      return;
    }
    valuePush(parser, value);
  } catch (const std::bad_alloc&) {
    xmlXPathErr(parser, XPATH_MEMORY_ERROR);
  } catch (const std::exception& e) {
    // Reported as the transformation's failure; the XPath error stops the
    // expression before anything is built from a missing value.
    xsltTransformError(transform, nullptr, transform->inst, "%s\n", e.what());
    // TransformInput checks this state and fails even if a result tree was returned.
    transform->state = XSLT_STATE_STOPPED;
    xmlXPathErr(parser, XPATH_EXPR_ERROR);
  }
}

}  // namespace

bool RegisterFunctions(xsltTransformContextPtr context, FunctionBinding& binding,
                       const std::string& uri, const std::vector<std::string>& names) {
  // CallFunction reads this pointer back on every call.
  context->_private = &binding;
  for (const std::string& name : names) {
    if (xsltRegisterExtFunction(context, BAD_CAST name.c_str(), BAD_CAST uri.c_str(),
                                CallFunction) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace xmlsvc::detail
