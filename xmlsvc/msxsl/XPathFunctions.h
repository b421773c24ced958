// The XPath extension functions of the namespace urn:schemas-microsoft-com:xslt,
// in the form libxslt calls them.
#pragma once

#include <libxml/xpath.h>

namespace xmlsvc::msxsl {

void NodeSetFunction(xmlXPathParserContextPtr ctxt, int nargs);
void LocalNameFunction(xmlXPathParserContextPtr ctxt, int nargs);
void NamespaceUriFunction(xmlXPathParserContextPtr ctxt, int nargs);
void NumberFunction(xmlXPathParserContextPtr ctxt, int nargs);
void StringCompareFunction(xmlXPathParserContextPtr ctxt, int nargs);
void UtcFunction(xmlXPathParserContextPtr ctxt, int nargs);
void FormatDateFunction(xmlXPathParserContextPtr ctxt, int nargs);
void FormatTimeFunction(xmlXPathParserContextPtr ctxt, int nargs);

}  // namespace xmlsvc::msxsl
