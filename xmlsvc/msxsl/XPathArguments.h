// Argument and result handling shared by the XPath extension functions.
#pragma once

#include <libxml/xpathInternals.h>

#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xmlsvc::msxsl {

// True when `nargs` lies in [min, max]; otherwise raises the XPath arity error.
bool CheckArity(xmlXPathParserContextPtr ctxt, int nargs, int min, int max);

// Pops the top `count` arguments as their XPath string values, first
// argument first. Every popped object is released. Nothing when an argument
// is missing or cannot be converted; the error is then set in `ctxt`.
std::optional<std::vector<std::string>> PopStringArguments(xmlXPathParserContextPtr ctxt,
                                                           int count);

void ReturnString(xmlXPathParserContextPtr ctxt, std::string_view value);
void ReturnNumber(xmlXPathParserContextPtr ctxt, double value);

// Runs the body of an extension function. The library that calls it is C:
// no exception may pass through it, so any exception becomes an XPath error.
template <class Body>
void RunGuarded(xmlXPathParserContextPtr ctxt, Body&& body) noexcept {
  try {
    body();
  } catch (const std::bad_alloc&) {
    xmlXPathErr(ctxt, XPATH_MEMORY_ERROR);
  } catch (...) {
    xmlXPathErr(ctxt, XPATH_EXPR_ERROR);
  }
}

}  // namespace xmlsvc::msxsl
