// The encoding declaration of an HTML page. libxslt has libxml2 declare it
// in the page's head; libxml2 2.14 and later write <meta charset="...">
// where earlier versions wrote <meta http-equiv="Content-Type" content=
// "text/html; charset=...">. The pages keep the earlier form on every
// version, so that they do not change with the library they were made on.
#pragma once

#include <libxml/tree.h>
#include <libxslt/xsltInternals.h>

namespace xmlsvc::detail {

// Before the result is saved as HTML (output method html or xhtml): puts the
// http-equiv declaration where the library would add one, as libxml2 2.9
// does. Later versions then find it and keep its form. False when memory
// ran out.
bool DeclareHtmlEncoding(xmlDocPtr result, xsltStylesheetPtr style);

}  // namespace xmlsvc::detail
