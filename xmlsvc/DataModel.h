// The tree that XPath and XSLT work on (the XPath data model) differs from
// the tree that keeps a document's own form: a CDATA section is ordinary text
// and merges with the text beside it, no text node is empty, and attributes
// that the document's internal subset gives a default value are present
// where the element leaves them out.
#pragma once

#include <libxml/tree.h>

namespace xmlsvc::detail {

// True when ToDataModel would change `doc`. One pass over the tree.
bool DiffersFromDataModel(xmlDocPtr doc);

// Rewrites `doc` into the data-model form. Default attributes come from the
// internal subset only; an external subset is never read. A default
// namespace declaration (an attribute named xmlns) also puts the element and
// its unprefixed descendants into that namespace, as a parser that applies
// defaults would. Returns false when an allocation failed; the tree is
// consistent but possibly not completely rewritten.
bool ToDataModel(xmlDocPtr doc);

}  // namespace xmlsvc::detail
