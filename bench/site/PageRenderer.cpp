/*
 * Parses XML text into a tree and compiles a stylesheet once, so that Render can apply one to the
 * other repeatedly and return only the length of the serialised result. The library handles sit
 * behind void pointers and are cast back here. A constructor that gets no handle throws, so Render
 * tests neither; a moved-from ParsedDocument holds null and must not be passed to it.
 */
#include "bench/site/PageRenderer.h"

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <stdexcept>

namespace benchsite {

namespace {

struct ContextFree {
  void operator()(xsltTransformContextPtr ctxt) const { xsltFreeTransformContext(ctxt); }
};
struct DocFree {
  void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct TextFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};

}  // namespace

ParsedDocument::ParsedDocument(std::string_view xml)
    : doc_(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "unit.xml", nullptr,
                         XML_PARSE_NONET)) {
  if (!doc_) throw std::runtime_error("a generated unit does not parse");
}

ParsedDocument::~ParsedDocument() {
  if (doc_) xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
}

ParsedDocument::ParsedDocument(ParsedDocument&& other) noexcept : doc_(other.doc_) {
  // Leaves the source's destructor nothing to free, so that the tree is freed once.
  other.doc_ = nullptr;
}

PageRenderer::PageRenderer(const std::filesystem::path& stylesheet) {
  // Registration is process-wide and comes before compiling, so that the stylesheet can use EXSLT
  // extensions.
  exsltRegisterAll();
  style_ = xsltParseStylesheetFile(BAD_CAST stylesheet.c_str());
  if (!style_) throw std::runtime_error("stylesheet does not compile: " + stylesheet.string());
}

PageRenderer::~PageRenderer() {
  xsltFreeStylesheet(static_cast<xsltStylesheetPtr>(style_));
}

std::size_t PageRenderer::Render(const ParsedDocument& doc, const std::string* pages,
                                 const std::string& page) const {
  auto* style = static_cast<xsltStylesheetPtr>(style_);
  auto* source = static_cast<xmlDocPtr>(doc.get());
  // A context serves one transformation; a fresh one keeps a page's parameters from reaching the
  // next.
  std::unique_ptr<xsltTransformContext, ContextFree> ctxt(xsltNewTransformContext(style, source));
  if (!ctxt) throw std::runtime_error("no transformation context");
  if (pages) {
    // As the converter hands them over: plain strings, no XPath to parse.
    xsltQuoteOneUserParam(ctxt.get(), BAD_CAST "{urn:veltrane:run}pages", BAD_CAST pages->c_str());
    xsltQuoteOneUserParam(ctxt.get(), BAD_CAST "{urn:veltrane:run}page", BAD_CAST page.c_str());
  }
  std::unique_ptr<xmlDoc, DocFree> result(
      xsltApplyStylesheetUser(style, source, nullptr, nullptr, nullptr, ctxt.get()));
  // A tree can come back even when xsl:message with terminate="yes" stopped the run; the state
  // tells the two apart.
  if (!result || ctxt->state != XSLT_STATE_OK) throw std::runtime_error("transformation failed");
  xmlChar* text = nullptr;
  int length = 0;
  if (xsltSaveResultToString(&text, &length, result.get(), style) != 0) {
    throw std::runtime_error("serialisation failed");
  }
  // The buffer is the caller's to free; an empty result leaves it null with length 0.
  const std::unique_ptr<xmlChar, TextFree> owner(text);
  return static_cast<std::size_t>(length);
}

}  // namespace benchsite
