// msxsl:node-set, msxsl:local-name and msxsl:namespace-uri.
#include <libxml/tree.h>
#include <libxslt/extensions.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>

#include "xmlsvc/msxsl/QName.h"
#include "xmlsvc/msxsl/XPathArguments.h"
#include "xmlsvc/msxsl/XPathFunctions.h"

namespace xmlsvc::msxsl {

namespace {

const xmlChar* AsXml(const std::string& text) {
  return reinterpret_cast<const xmlChar*>(text.c_str());
}

// The element whose namespace declarations are in scope at `node`, or null.
// A namespace node found by XPath is a copy whose `next` points at its
// element; it is no xmlNode and must not be walked as one.
xmlNodePtr ScopeElement(xmlNodePtr node) {
  if (node == nullptr) return nullptr;
  if (node->type == XML_NAMESPACE_DECL) {
    auto* owner = reinterpret_cast<xmlNodePtr>(reinterpret_cast<xmlNsPtr>(node)->next);
    return owner != nullptr && owner->type == XML_ELEMENT_NODE ? owner : nullptr;
  }
  return node;
}

// Wraps `text` in a text node of a new result tree fragment that the
// transformation frees, and pushes a node-set of it.
void PushTextNodeSet(xmlXPathParserContextPtr ctxt, const std::string& text) {
  xsltTransformContextPtr transform = xsltXPathGetTransformContext(ctxt);
  if (transform == nullptr) {
    xmlXPathErr(ctxt, XPATH_INVALID_CTXT);
    return;
  }
  xmlDocPtr fragment = xsltCreateRVT(transform);
  if (fragment == nullptr) {
    xmlXPathErr(ctxt, XPATH_MEMORY_ERROR);
    return;
  }
  if (xsltRegisterLocalRVT(transform, fragment) != 0) {
    xsltReleaseRVT(transform, fragment);
    xmlXPathErr(ctxt, XPATH_MEMORY_ERROR);
    return;
  }
  xmlNodePtr node = xmlNewDocText(fragment, AsXml(text));
  if (node == nullptr) {
    xmlXPathErr(ctxt, XPATH_MEMORY_ERROR);
    return;
  }
  xmlAddChild(reinterpret_cast<xmlNodePtr>(fragment), node);
  xmlXPathObjectPtr result = xmlXPathNewNodeSet(node);
  if (result == nullptr) {
    xmlXPathErr(ctxt, XPATH_MEMORY_ERROR);
    return;
  }
  valuePush(ctxt, result);
}

}  // namespace

void NodeSetFunction(xmlXPathParserContextPtr ctxt, int nargs) {
  if (!CheckArity(ctxt, nargs, 1, 1)) return;
  RunGuarded(ctxt, [&] {
    xmlXPathObjectPtr argument = ctxt->value;
    if (argument == nullptr) {
      xmlXPathErr(ctxt, XPATH_INVALID_OPERAND);
      return;
    }
    if (argument->type == XPATH_NODESET) return;
    // The argument on the stack is the evaluator's own copy: turning it into
    // a node-set of the fragment's root leaves the variable it came from
    // alone. The fragment itself stays owned by the transformation.
    if (argument->type == XPATH_XSLT_TREE) {
      argument->type = XPATH_NODESET;
      return;
    }
    const auto arguments = PopStringArguments(ctxt, 1);
    if (!arguments) return;
    PushTextNodeSet(ctxt, (*arguments)[0]);
  });
}

void LocalNameFunction(xmlXPathParserContextPtr ctxt, int nargs) {
  if (!CheckArity(ctxt, nargs, 1, 1)) return;
  RunGuarded(ctxt, [&] {
    const auto arguments = PopStringArguments(ctxt, 1);
    if (!arguments) return;
    ReturnString(ctxt, SplitQName((*arguments)[0]).localName);
  });
}

void NamespaceUriFunction(xmlXPathParserContextPtr ctxt, int nargs) {
  if (!CheckArity(ctxt, nargs, 1, 1)) return;
  RunGuarded(ctxt, [&] {
    const auto arguments = PopStringArguments(ctxt, 1);
    if (!arguments) return;
    const std::string prefix(SplitQName((*arguments)[0]).prefix);
    if (prefix.empty()) {
      ReturnString(ctxt, "");
      return;
    }
    // Bound in every document; looked up here so that no lookup adds a
    // declaration to the source document.
    if (prefix == "xml") {
      ReturnString(ctxt, reinterpret_cast<const char*>(XML_XML_NAMESPACE));
      return;
    }
    xmlNodePtr scope = ScopeElement(ctxt->context != nullptr ? ctxt->context->node : nullptr);
    const xmlNs* ns = scope != nullptr ? xmlSearchNs(scope->doc, scope, AsXml(prefix)) : nullptr;
    ReturnString(
        ctxt, ns != nullptr && ns->href != nullptr ? reinterpret_cast<const char*>(ns->href) : "");
  });
}

}  // namespace xmlsvc::msxsl
