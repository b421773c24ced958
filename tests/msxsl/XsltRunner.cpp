/*
 * Compiles and runs a stylesheet held in a string and gathers the libraries' messages beside the
 * output. RunStylesheet works in fixed stages (register, redirect messages, parse, compile,
 * transform, save) and returns with ok still false at the first one that fails. TextStylesheet and
 * Evaluate build the stylesheet text around a body or an expression. The libxml2 and libxslt
 * objects sit in unique_ptr owners, so an early return frees what was made so far.
 */
#include "msxsl/XsltRunner.h"

#include <gtest/gtest.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "xmlsvc/ErrorCapture.h"
#include "xmlsvc/msxsl/MsxslFunctions.h"

namespace msxsltest {

namespace {

struct DocFree {
  void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct StylesheetFree {
  void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};
struct TransformContextFree {
  void operator()(xsltTransformContextPtr ctxt) const { xsltFreeTransformContext(ctxt); }
};
struct XmlFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};
using DocOwner = std::unique_ptr<xmlDoc, DocFree>;
using StylesheetOwner = std::unique_ptr<xsltStylesheet, StylesheetFree>;
using TransformContextOwner = std::unique_ptr<xsltTransformContext, TransformContextFree>;
using XmlStringOwner = std::unique_ptr<xmlChar, XmlFree>;

// Appends, since libxml2 and libxslt may deliver one message in several calls. A piece longer than
// 1023 characters is cut to fit the buffer.
void CollectError(void* sink, const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  *static_cast<std::string*>(sink) += buffer;
}

void CollectStructured(void* sink, xmlsvc::detail::ReportedError error) {
  if (error != nullptr && error->message != nullptr) *static_cast<std::string*>(sink) += error->message;
}

// Sends the libraries' messages into `sink` while it lives, and puts back
// the handlers it found: other tests rely on theirs.
class ErrorCapture {
 public:
  // The member initialisers read the current handlers before the body replaces them. libxslt keeps
  // a generic handler of its own, apart from libxml2's two, so three pairs are saved.
  explicit ErrorCapture(std::string& sink)
      : structured_(xmlStructuredError),
        structuredContext_(xmlStructuredErrorContext),
        generic_(xmlGenericError),
        genericContext_(xmlGenericErrorContext),
        xslt_(xsltGenericError),
        xsltContext_(xsltGenericErrorContext) {
    xmlSetStructuredErrorFunc(&sink, CollectStructured);
    xmlSetGenericErrorFunc(&sink, CollectError);
    xsltSetGenericErrorFunc(&sink, CollectError);
  }
  ~ErrorCapture() {
    xmlSetStructuredErrorFunc(structuredContext_, structured_);
    xmlSetGenericErrorFunc(genericContext_, generic_);
    xsltSetGenericErrorFunc(xsltContext_, xslt_);
  }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

 private:
  xmlStructuredErrorFunc structured_;
  void* structuredContext_;
  xmlGenericErrorFunc generic_;
  void* genericContext_;
  xmlGenericErrorFunc xslt_;
  void* xsltContext_;
};

DocOwner Parse(std::string_view text) {
  return DocOwner(xmlReadMemory(text.data(), static_cast<int>(text.size()), "test.xml", nullptr,
                                XML_PARSE_NONET));
}

}  // namespace

TransformResult RunStylesheet(std::string_view stylesheet, std::string_view input) {
  xmlsvc::msxsl::RegisterMsxslFunctions();
  TransformResult result;
  // Declared before the owners below, so it is destroyed after them and still catches messages
  // issued while they free their objects.
  ErrorCapture capture(result.errors);

  DocOwner styleDoc = Parse(stylesheet);
  if (!styleDoc) return result;
  // The compiled stylesheet owns its document from here on.
  StylesheetOwner style(xsltParseStylesheetDoc(styleDoc.get()));
  // The check comes before the release: when compilation fails, styleDoc must still free the
  // document.
  if (!style) return result;
  styleDoc.release();

  DocOwner inputDoc = Parse(input);
  if (!inputDoc) return result;
  TransformContextOwner context(xsltNewTransformContext(style.get(), inputDoc.get()));
  if (!context) return result;
  DocOwner output(xsltApplyStylesheetUser(style.get(), inputDoc.get(), nullptr, nullptr, nullptr,
                                          context.get()));
  // An xsl:message that terminates the run can still leave a document, so the context's state is
  // checked as well.
  if (!output || context->state != XSLT_STATE_OK) return result;

  xmlChar* text = nullptr;
  int length = 0;
  if (xsltSaveResultToString(&text, &length, output.get(), style.get()) != 0) return result;
  const XmlStringOwner owner(text);
  // An empty result can leave text null with length 0; that is still a success, with empty output.
  if (text != nullptr) result.output.assign(reinterpret_cast<const char*>(text), length);
  result.ok = true;
  return result;
}

std::string TextStylesheet(std::string_view body) {
  std::string text =
      R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform")"
      R"( xmlns:msxsl="urn:schemas-microsoft-com:xslt" xmlns:ms="urn:schemas-microsoft-com:xslt">)"
      R"(<xsl:output method="text" encoding="UTF-8"/><xsl:template match="/">)";
  text += body;
  text += "</xsl:template></xsl:stylesheet>";
  return text;
}

std::string Evaluate(std::string_view expression, std::string_view input,
                     std::string_view contextPath) {
  // The expression lands inside a double-quoted attribute, so its strings need single quotes and a
  // less-than sign must be escaped. When contextPath selects several nodes their values are
  // joined, and when it selects none the result is empty.
  std::string body = "<xsl:for-each select=\"";
  body += contextPath;
  body += "\"><xsl:value-of select=\"";
  body += expression;
  body += "\"/></xsl:for-each>";
  const TransformResult result = RunStylesheet(TextStylesheet(body), input);
  // EXPECT, not ASSERT: a fatal assertion needs a function that returns void.
  EXPECT_TRUE(result.ok) << expression << "\n" << result.errors;
  return result.output;
}

}  // namespace msxsltest
