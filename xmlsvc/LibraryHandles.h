// Owners for the handles of libxml2 and libxslt: each frees its handle with
// the library's own release function.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>

#include <memory>

namespace xmlsvc::detail {

template <typename T, auto Release>
struct HandleDeleter {
  void operator()(T* handle) const {
    if (handle) Release(handle);
  }
};

template <typename T, auto Release>
using Handle = std::unique_ptr<T, HandleDeleter<T, Release>>;

using DocPtr = Handle<xmlDoc, xmlFreeDoc>;
using ParserCtxtPtr = Handle<xmlParserCtxt, xmlFreeParserCtxt>;
using StylesheetPtr = Handle<xsltStylesheet, xsltFreeStylesheet>;
using TransformCtxtPtr = Handle<xsltTransformContext, xsltFreeTransformContext>;
using OutputBufferPtr = Handle<xmlOutputBuffer, xmlOutputBufferClose>;
using SaveCtxtPtr = Handle<xmlSaveCtxt, xmlSaveClose>;
using SecurityPrefsPtr = Handle<xsltSecurityPrefs, xsltFreeSecurityPrefs>;
using CharEncoderPtr = Handle<xmlCharEncodingHandler, xmlCharEncCloseFunc>;
using BufferPtr = Handle<xmlBuffer, xmlBufferFree>;

// A string the library allocated; xmlFree is a variable, not a function.
struct XmlCharDeleter {
  void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharDeleter>;

}  // namespace xmlsvc::detail
