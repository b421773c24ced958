/*
 * Reads libxml2 tree nodes through untyped handles and presents them with DOM-style names, values
 * and type numbers. Each method casts its handle back, answers a null one with an empty result or
 * zero, and otherwise goes by the node's own fields. Navigation returns further handles into the
 * same tree, while names and values are copied out.
 */
#include <libxml/tree.h>

#include "xmlsvc/LibraryHandles.h"
#include "xmlsvc/XmlServices.h"

namespace xmlsvc {
namespace {

xmlNodePtr AsNode(void* handle) {
  return static_cast<xmlNodePtr>(handle);
}

std::string Text(const xmlChar* text) {
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

std::string QualifiedName(xmlNodePtr node) {
  std::string name = Text(node->name);
  if (node->ns && node->ns->prefix) name = Text(node->ns->prefix) + ":" + name;
  return name;
}

}  // namespace

XmlNode XmlNode::FirstChild() const {
  xmlNodePtr node = AsNode(handle_);
  if (!node) return XmlNode();
  switch (node->type) {
    // Other types report no child: an entity reference's children pointer, for instance, leads to
    // the entity's declaration, not to content.
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_DOCUMENT_NODE:
      return XmlNode(node->children);
    default:
      return XmlNode();
  }
}

XmlNode XmlNode::NextSibling() const {
  xmlNodePtr node = AsNode(handle_);
  return node ? XmlNode(node->next) : XmlNode();
}

int XmlNode::NodeType() const {
  xmlNodePtr node = AsNode(handle_);
  if (!node) return 0;
  // libxml2 keeps the document type declaration as a DTD node.
  if (node->type == XML_DTD_NODE) return kDocumentTypeNode;
  return static_cast<int>(node->type);
}

std::string XmlNode::NodeName() const {
  xmlNodePtr node = AsNode(handle_);
  if (!node) return std::string();
  switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
      return QualifiedName(node);
    case XML_PI_NODE:
    case XML_DTD_NODE:
      return Text(node->name);
    case XML_TEXT_NODE:
      return "#text";
    case XML_CDATA_SECTION_NODE:
      return "#cdata-section";
    case XML_COMMENT_NODE:
      return "#comment";
    case XML_DOCUMENT_NODE:
      return "#document";
    default:
      return Text(node->name);
  }
}

std::string XmlNode::NodeValue() const {
  xmlNodePtr node = AsNode(handle_);
  if (!node) return std::string();
  switch (node->type) {
    case XML_ATTRIBUTE_NODE: {
      // The value is spread over child text and entity reference nodes; the 1 has references
      // replaced by their text. The library allocates the result, hence XmlCharPtr, and returns
      // null when there are no children.
      const detail::XmlCharPtr value(xmlNodeListGetString(node->doc, node->children, 1));
      return Text(value.get());
    }
    case XML_PI_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
      return Text(node->content);
    default:
      return std::string();
  }
}

XmlNamedNodeMap XmlNode::Attributes() const {
  xmlNodePtr node = AsNode(handle_);
  if (!node || node->type != XML_ELEMENT_NODE) return XmlNamedNodeMap();
  return XmlNamedNodeMap(node);
}

int XmlNamedNodeMap::Length() const {
  xmlNodePtr element = AsNode(element_);
  int count = 0;
  if (element) {
    // libxml2 keeps xmlns declarations in nsDef, outside this list, so they are neither counted
    // here nor reachable through Item.
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) ++count;
  }
  return count;
}

XmlNode XmlNamedNodeMap::Item(int index) const {
  xmlNodePtr element = AsNode(element_);
  if (!element || index < 0) return XmlNode();
  xmlAttrPtr attr = element->properties;
  // With two attributes, index 2 steps to the second and then to null, which gives the empty node.
  for (; attr && index > 0; --index) attr = attr->next;
  return XmlNode(attr);
}

}  // namespace xmlsvc
