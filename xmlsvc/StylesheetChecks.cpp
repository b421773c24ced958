/*
 * Answers questions about a compiled stylesheet: whether it strips whitespace, which top-level
 * parameters it declares and whether libxslt left an instruction uncompiled. Each walks the
 * stylesheet and its imports with xsltNextImport. The first two read libxslt's own tables, while
 * the last searches the source trees for XSLT elements whose psvi is null.
 */
#include <libxslt/imports.h>
#include <libxslt/xsltInternals.h>

#include <cstring>

#include "xmlsvc/CompiledStylesheet.h"

namespace xmlsvc::detail {
namespace {

bool IsXslt(xmlNodePtr node) {
  return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
         xmlStrEqual(node->ns->href, XSLT_NAMESPACE);
}

bool IsNamed(xmlNodePtr node, const char* name) {
  return xmlStrEqual(node->name, BAD_CAST name);
}

// libxslt precompiles every instruction of a template into node->psvi; only
// these three are handled without it.
bool NeedsNoPrecompilation(xmlNodePtr node) {
  return IsNamed(node, "message") || IsNamed(node, "otherwise") || IsNamed(node, "fallback");
}

bool HasUncompiledContent(xmlNodePtr node) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (IsXslt(node)) {
      if (!node->psvi && !NeedsNoPrecompilation(node)) return true;
      // What a fallback holds runs only in place of an unavailable element.
      if (IsNamed(node, "fallback")) continue;
    }
    // Elements that pass the test are searched too, as is literal markup: in
    // <p><xsl:value-of/></p> the p needs no psvi, but the value-of inside it does.
    if (HasUncompiledContent(node->children)) return true;
  }
  return false;
}

bool HasUncompiledInstruction(xmlDocPtr doc) {
  xmlNodePtr root = doc ? xmlDocGetRootElement(doc) : nullptr;
  if (!root) return false;
  if (!IsXslt(root)) return HasUncompiledContent(root);  // a literal result element
  // Top-level elements of other namespaces are data that libxslt never
  // compiles; the XSLT declarations hold the templates.
  for (xmlNodePtr child = root->children; child; child = child->next) {
    // The search starts below the declaration, so an xsl:template is not itself expected to have
    // psvi.
    if (IsXslt(child) && HasUncompiledContent(child->children)) return true;
  }
  return false;
}

}  // namespace

bool StripsSpace(xsltStylesheetPtr style) {
  for (xsltStylesheetPtr module = style; module; module = xsltNextImport(module)) {
    // stripAll is 1 for strip-space of "*" and -1 for preserve-space of "*", hence the comparison
    // with 1 instead of a test for non-zero.
    if (module->stripSpaces || module->stripAll == 1) return true;
  }
  return false;
}

std::set<std::string> TopLevelParams(xsltStylesheetPtr style) {
  std::set<std::string> names;
  for (xsltStylesheetPtr module = style; module; module = xsltNextImport(module)) {
    for (xsltStackElemPtr variable = module->variables; variable; variable = variable->next) {
      // The variables list holds xsl:variable and xsl:param alike; the type keeps just the
      // parameters.
      if (!variable->comp || variable->comp->type != XSLT_FUNC_PARAM || !variable->name) continue;
      std::string name;
      // A parameter p in the namespace urn:x becomes "{urn:x}p", one without a namespace plain
      // "p". The set merges a name declared in several modules.
      if (variable->nameURI) {
        name += '{';
        name += reinterpret_cast<const char*>(variable->nameURI);
        name += '}';
      }
      name += reinterpret_cast<const char*>(variable->name);
      names.insert(std::move(name));
    }
  }
  return names;
}

bool HasUncompiledInstruction(xsltStylesheetPtr style) {
  for (xsltStylesheetPtr module = style; module; module = xsltNextImport(module)) {
    // In forwards-compatible mode a stylesheet may contain instructions that libxslt does not
    // know, so a missing psvi proves nothing there.
    if (module->forwards_compatible) continue;
    if (HasUncompiledInstruction(module->doc)) return true;
    // Included documents have no stylesheet of their own in the import walk; they hang on the
    // module that includes them.
    for (xsltDocumentPtr included = module->docList; included; included = included->next) {
      if (HasUncompiledInstruction(included->doc)) return true;
    }
  }
  return false;
}

}  // namespace xmlsvc::detail
