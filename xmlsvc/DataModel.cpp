#include "xmlsvc/DataModel.h"

#include <libxml/entities.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace xmlsvc::detail {
namespace {

bool IsNamed(const xmlChar* name, const char* expected) {
  return xmlStrEqual(name, BAD_CAST expected);
}

// A declaration that gives an attribute a value where an element omits it.
// The declarations of the internal subset stand in its node list in document
// order, which keeps the order of supplied attributes stable.
struct DefaultAttribute {
  const xmlChar* prefix;
  const xmlChar* name;
  const xmlChar* value;

  // xmlns or xmlns:p: a namespace declaration rather than an attribute.
  bool DeclaresNamespace() const {
    return prefix ? IsNamed(prefix, "xmlns") : IsNamed(name, "xmlns");
  }
  const xmlChar* DeclaredPrefix() const { return prefix ? name : nullptr; }
};

// By the element's name as written (prefix:local), as the internal subset
// names it.
using DefaultsByElement = std::unordered_map<std::string, std::vector<DefaultAttribute>>;

template <typename Visit>
void ForEachDefault(xmlDocPtr doc, Visit visit) {
  if (!doc->intSubset) return;
  for (xmlNodePtr node = doc->intSubset->children; node; node = node->next) {
    if (node->type != XML_ATTRIBUTE_DECL) continue;
    auto* declaration = reinterpret_cast<xmlAttributePtr>(node);
    if (declaration->defaultValue && declaration->elem) {
      visit(declaration);
    }
  }
}

std::string QualifiedName(xmlNodePtr element) {
  std::string name(reinterpret_cast<const char*>(element->name));
  if (element->ns && element->ns->prefix) {
    name = reinterpret_cast<const char*>(element->ns->prefix) + (":" + name);
  }
  return name;
}

// The element's own attributes only; unlike the library's lookups this never
// answers from the declarations.
bool HasAttribute(xmlNodePtr element, const xmlChar* name, const xmlChar* href) {
  for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
    if (!xmlStrEqual(attr->name, name)) continue;
    const xmlChar* own = attr->ns ? attr->ns->href : nullptr;
    if (own == href || (own && href && xmlStrEqual(own, href))) return true;
  }
  return false;
}

bool DeclaresPrefix(xmlNodePtr element, const xmlChar* prefix) {
  for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next) {
    if (ns->prefix == prefix || (ns->prefix && prefix && xmlStrEqual(ns->prefix, prefix))) {
      return true;
    }
  }
  return false;
}

bool ApplyDefaults(xmlDocPtr doc, xmlNodePtr element, const std::vector<DefaultAttribute>& defaults) {
  // Namespace declarations first: a supplied attribute may use the prefix.
  for (const DefaultAttribute& d : defaults) {
    if (!d.DeclaresNamespace() || DeclaresPrefix(element, d.DeclaredPrefix())) continue;
    if (!xmlNewNs(element, d.value, d.DeclaredPrefix())) return false;
  }
  for (const DefaultAttribute& d : defaults) {
    if (d.DeclaresNamespace()) continue;
    xmlNsPtr ns = nullptr;
    if (d.prefix) {
      ns = xmlSearchNs(doc, element, d.prefix);
      if (!ns) continue;  // an unbound prefix names no attribute
    }
    if (HasAttribute(element, d.name, ns ? ns->href : nullptr)) continue;
    if (!xmlNewNsProp(element, ns, d.name, d.value)) return false;
  }
  return true;
}

bool IsText(xmlNodePtr node) {
  return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

// Each run of text and CDATA children becomes one text node; empty ones go.
bool MergeText(xmlDocPtr doc, xmlNodePtr element) {
  xmlNodePtr text = nullptr;  // the text node that the current run merges into
  for (xmlNodePtr child = element->children, next; child; child = next) {
    next = child->next;
    if (!IsText(child)) {
      text = nullptr;
      continue;
    }
    int length = xmlStrlen(child->content);
    if (length == 0) {
      xmlUnlinkNode(child);
      xmlFreeNode(child);
    } else if (text) {
      if (xmlTextConcat(text, child->content, length) != 0) return false;
      xmlUnlinkNode(child);
      xmlFreeNode(child);
    } else if (child->type == XML_TEXT_NODE) {
      text = child;
    } else {
      xmlNodePtr replacement = xmlNewDocTextLen(doc, child->content, length);
      if (!replacement) return false;
      xmlReplaceNode(child, replacement);
      xmlFreeNode(child);
      text = replacement;
    }
  }
  return true;
}

// Pre-order: a node's defaults and namespace are settled before its
// children are visited.
xmlNodePtr NextInDocumentOrder(xmlNodePtr node, bool enterChildren) {
  if (enterChildren && node->type == XML_ELEMENT_NODE && node->children) return node->children;
  while (node && !node->next) {
    node = node->parent;
    if (node && node->type == XML_DOCUMENT_NODE) return nullptr;
  }
  return node ? node->next : nullptr;
}

}  // namespace

bool DiffersFromDataModel(xmlDocPtr doc) {
  if (!doc) return false;
  bool hasDefaults = false;
  ForEachDefault(doc, [&](xmlAttributePtr) { hasDefaults = true; });
  if (hasDefaults) return true;
  for (xmlNodePtr node = doc->children; node; node = NextInDocumentOrder(node, true)) {
    if (node->type == XML_CDATA_SECTION_NODE) return true;
    if (node->type == XML_TEXT_NODE &&
        (xmlStrlen(node->content) == 0 || (node->next && IsText(node->next)))) {
      return true;
    }
  }
  return false;
}

bool ToDataModel(xmlDocPtr doc) {
  if (!doc) return true;
  DefaultsByElement defaults;
  bool defaultNamespace = false;
  ForEachDefault(doc, [&](xmlAttributePtr d) {
    DefaultAttribute entry{d->prefix, d->name, d->defaultValue};
    defaults[reinterpret_cast<const char*>(d->elem)].push_back(entry);
    if (entry.DeclaresNamespace() && !entry.DeclaredPrefix()) defaultNamespace = true;
  });
  for (xmlNodePtr node = doc->children; node; node = NextInDocumentOrder(node, true)) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (!defaults.empty()) {
      auto found = defaults.find(QualifiedName(node));
      if (found != defaults.end() && !ApplyDefaults(doc, node, found->second)) return false;
    }
    if (defaultNamespace && !node->ns) {
      xmlNsPtr ns = xmlSearchNs(doc, node, nullptr);
      if (ns && ns->href && *ns->href) node->ns = ns;
    }
    if (!MergeText(doc, node)) return false;
  }
  return true;
}

}  // namespace xmlsvc::detail
