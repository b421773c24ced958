#include "xmlsvc/HtmlMetaEncoding.h"

#include <libxslt/imports.h>

#include <string>

namespace xmlsvc::detail {
namespace {

bool Named(xmlNodePtr node, const char* name) {
  return node->type == XML_ELEMENT_NODE && node->name && xmlStrcasecmp(node->name, BAD_CAST name) == 0;
}

// A meta element with http-equiv="Content-Type" and a content attribute.
bool DeclaresContentType(xmlNodePtr meta) {
  bool http = false, content = false;
  for (xmlAttrPtr attr = meta->properties; attr; attr = attr->next) {
    xmlNodePtr text = attr->children;
    if (!text || text->type != XML_TEXT_NODE || text->next) continue;
    if (xmlStrcasecmp(attr->name, BAD_CAST "http-equiv") == 0 &&
        xmlStrcasecmp(text->content, BAD_CAST "Content-Type") == 0) {
      http = true;
    } else if (text->content && xmlStrcasecmp(attr->name, BAD_CAST "content") == 0) {
      content = true;
    }
  }
  return http && content;
}

// The first value in import precedence, as libxslt takes it.
const xmlChar* Output(xsltStylesheetPtr style, xmlChar* xsltStylesheet::*field) {
  for (xsltStylesheetPtr module = style; module; module = xsltNextImport(module)) {
    if (module->*field) return module->*field;
  }
  return nullptr;
}

}  // namespace

bool DeclareHtmlEncoding(xmlDocPtr result, xsltStylesheetPtr style) {
  const xmlChar* method = Output(style, &xsltStylesheet::method);
  if (!method && result->type == XML_HTML_DOCUMENT_NODE) method = BAD_CAST "html";
  if (!method || (!xmlStrEqual(method, BAD_CAST "html") && !xmlStrEqual(method, BAD_CAST "xhtml"))) {
    return true;
  }
  const xmlChar* encoding = Output(style, &xsltStylesheet::encoding);
  if (!encoding) encoding = BAD_CAST "UTF-8";
  // "html" is no encoding but the library's way of asking for entities.
  if (xmlStrcasecmp(encoding, BAD_CAST "html") == 0) return true;

  // Where the declaration goes: the head, as an element of the document or
  // of its html element; or the html element itself when a meta element
  // comes before any head there. A meta element of the document itself, or
  // no head, leaves the page as it is.
  xmlNodePtr head = nullptr;
  xmlNodePtr node = result->children;
  for (; node && !Named(node, "html"); node = node->next) {
    if (Named(node, "head")) head = node;
    if (head || Named(node, "meta")) break;
  }
  if (node && !head && Named(node, "html")) {
    for (xmlNodePtr child = node->children; child && !head; child = child->next) {
      if (Named(child, "head")) head = child;
      if (Named(child, "meta")) head = node;
    }
  }
  if (!head) return true;
  for (xmlNodePtr child = head->children; child; child = child->next) {
    if (Named(child, "meta") && DeclaresContentType(child)) return true;
  }
  xmlNodePtr meta = xmlNewDocNode(result, nullptr, BAD_CAST "meta", nullptr);
  if (!meta) return false;
  if (head->children ? !xmlAddPrevSibling(head->children, meta) : !xmlAddChild(head, meta)) {
    xmlFreeNode(meta);
    return false;
  }
  const std::string content = "text/html; charset=" + std::string(reinterpret_cast<const char*>(encoding));
  return xmlNewProp(meta, BAD_CAST "http-equiv", BAD_CAST "Content-Type") &&
         xmlNewProp(meta, BAD_CAST "content", BAD_CAST content.c_str());
}

}  // namespace xmlsvc::detail
