/*
 * Moves values between the XPath evaluator's stack and C++ types. An extension function checks its
 * argument count, pops the arguments as strings and pushes one result; each failure is recorded in
 * the parser context.
 */
#include "xmlsvc/msxsl/XPathArguments.h"

#include <libxml/xmlmemory.h>

#include <memory>

namespace xmlsvc::msxsl {

namespace {

// Strings from libxml2 must go back through xmlFree, on the early return as well.
struct XmlFreeDeleter {
  void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlString = std::unique_ptr<xmlChar, XmlFreeDeleter>;

}  // namespace

bool CheckArity(xmlXPathParserContextPtr ctxt, int nargs, int min, int max) {
  if (nargs >= min && nargs <= max) return true;
  xmlXPathSetArityError(ctxt);
  return false;
}

std::optional<std::vector<std::string>> PopStringArguments(xmlXPathParserContextPtr ctxt,
                                                           int count) {
  std::vector<std::string> arguments(static_cast<std::size_t>(count));
  // The last argument is on top of the stack, so filling from the back restores the written order.
  for (int i = count - 1; i >= 0; --i) {
    const XmlString value(xmlXPathPopString(ctxt));
    if (value == nullptr || ctxt->error != XPATH_EXPRESSION_OK) {
      // Raised only if no error is set yet, so an earlier and more exact one is kept.
      if (ctxt->error == XPATH_EXPRESSION_OK) xmlXPathErr(ctxt, XPATH_MEMORY_ERROR);
      return std::nullopt;
    }
    arguments[static_cast<std::size_t>(i)] = reinterpret_cast<const char*>(value.get());
  }
  return arguments;
}

void ReturnString(xmlXPathParserContextPtr ctxt, std::string_view value) {
  // A view need not end in a null byte, which xmlXPathNewString relies on.
  const std::string text(value);
  xmlXPathObjectPtr result = xmlXPathNewString(reinterpret_cast<const xmlChar*>(text.c_str()));
  if (result == nullptr) {
    xmlXPathErr(ctxt, XPATH_MEMORY_ERROR);
    return;
  }
  valuePush(ctxt, result);
}

void ReturnNumber(xmlXPathParserContextPtr ctxt, double value) {
  xmlXPathObjectPtr result = xmlXPathNewFloat(value);
  if (result == nullptr) {
    xmlXPathErr(ctxt, XPATH_MEMORY_ERROR);
    return;
  }
  // The stack takes ownership of the object here, so it is not freed in this function.
  valuePush(ctxt, result);
}

}  // namespace xmlsvc::msxsl
