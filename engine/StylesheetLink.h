// The "xml-stylesheet" processing instruction through which a document names
// the stylesheet that renders it.
#pragma once

#include <string>
#include <vector>

#include "xmlsvc/XmlServices.h"

namespace engine {

// Finds the first top-level instruction of type "text/xsl" and gives its node
// and href; both are empty when there is none. Throws rtl::Exception when
// the document holds no node at all.
void FindStylesheetLink(const xmlsvc::XmlDocument& Doc, std::string& Href, xmlsvc::XmlNode& Node);

// The href of the first link among `instructions` that FindStylesheetLink
// would accept; empty when there is none.
std::string StylesheetHrefOf(const std::vector<xmlsvc::PrologInstruction>& instructions);

// Replaces the first accepted instruction, or adds one, with a link to `Href`
// placed right before the root element. Throws rtl::Exception for an empty
// href and for a document without nodes.
void SetStylesheetLink(xmlsvc::XmlDocument& Doc, const std::string& Href);

}  // namespace engine
