// The one way every document is parsed: the source, the stylesheet, and the
// modules and documents that a stylesheet loads. Beyond what libxml2 checks,
// a document is not well-formed when bytes that are no XML follow its root
// element (libxml2 takes a NUL byte there for the end of the input), and it is
// refused when it refers to an external entity, which is never loaded:
// dropping the entity's text would change the document silently.
#pragma once

#include <libxml/parser.h>

#include <string>

#include "xmlsvc/LibraryHandles.h"

namespace xmlsvc::detail {

struct ParseOutcome {
  DocPtr doc;  // null unless the document is well-formed and not refused
  // The first error, "path:line:column: reason", when doc is null.
  std::string error;
  // The name of the external entity that the document refers to, if any.
  std::string externalEntity;
  // True when the tree is known to be in the XPath data model's form, so
  // that DiffersFromDataModel need not walk it.
  bool dataModelForm = false;
};

// Parses with kParseOptions from `read` until it reports the end. `path` is
// the file shown in messages (may be empty); `url`, when not empty, becomes
// the document's base URI. `encoding` overrides detection when not null.
ParseOutcome ParseDocument(xmlParserCtxtPtr parser, xmlInputReadCallback read, void* context,
                           const std::string& path, const std::string& url,
                           const char* encoding);

}  // namespace xmlsvc::detail
