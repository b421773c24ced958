#include <libxml/encoding.h>
#include <libxml/xmlIO.h>
#include <libxslt/imports.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "xmlsvc/ErrorCapture.h"
#include "xmlsvc/ParsingSafety.h"
#include "xmlsvc/StreamBridge.h"
#include "xmlsvc/XmlServices.h"
#include "xmlsvc/XslProcessorImpl.h"

namespace xmlsvc {

using detail::DocPtr;
using detail::ErrorScope;

namespace {

// The encoder for the stylesheet's xsl:output encoding; none for UTF-8,
// which the library writes natively, or when no encoding is asked for.
detail::CharEncoderPtr OutputEncoder(xsltStylesheetPtr style) {
  // The first xsl:output encoding in import precedence.
  const xmlChar* encoding = nullptr;
  for (xsltStylesheetPtr module = style; module && !encoding; module = xsltNextImport(module)) {
    encoding = module->encoding;
  }
  if (!encoding) return nullptr;
  detail::CharEncoderPtr encoder(
      xmlFindCharEncodingHandler(reinterpret_cast<const char*>(encoding)));
  if (!encoder) {
    throw rtl::EOleException(rtl::Format(
        msg::SUnsupportedEncoding, {std::string_view(reinterpret_cast<const char*>(encoding))}));
  }
  if (xmlStrcasecmp(BAD_CAST encoder->name, BAD_CAST "UTF-8") == 0) return nullptr;
  return encoder;
}

// Serialises the result as xsl:output asks, through a buffer that is flushed
// and closed before this returns.
void WriteResult(xmlDocPtr result, xsltStylesheetPtr style, rtl::TStream& output,
                 const ErrorScope& scope) {
  detail::CharEncoderPtr encoder = OutputEncoder(style);
  detail::StreamBridge bridge(output);
  // The buffer takes over the encoder.
  detail::OutputBufferPtr buffer(
      xmlOutputBufferCreateIO(detail::StreamBridge::Write, nullptr, &bridge, encoder.get()));
  if (!buffer) scope.Fail();
  encoder.release();
  int saved = xsltSaveResultTo(buffer.get(), result, style);
  int closed = xmlOutputBufferClose(buffer.release());
  bridge.ThrowIfFailed();
  if (saved < 0 || closed < 0) scope.Fail();
}

}  // namespace

XslProcessor::XslProcessor() : impl_(std::make_unique<Impl>()) {}

XslProcessor::~XslProcessor() = default;

void XslProcessor::Reset() {
  impl_->input = nullptr;
  impl_->output = nullptr;
}

void XslProcessor::SetInput(const XmlDocument& input) {
  impl_->input = &input;
}

void XslProcessor::SetOutput(rtl::TStream& output) {
  impl_->output = &output;
}

void XslProcessor::Transform() {
  if (!impl_->compiled) throw rtl::EOleException(msg::SNoStylesheet);
  if (!impl_->input || !impl_->input->Handle()) throw rtl::EOleException(msg::SNoInput);
  if (!impl_->output) throw rtl::EOleException(msg::SNoOutput);
  xsltStylesheetPtr style = impl_->compiled->style.get();
  auto source = static_cast<xmlDocPtr>(impl_->input->Handle());

  ErrorScope scope;
  xsltSecurityPrefsPtr security = detail::RestrictedSecurityPrefs();
  if (!security) scope.FailCreation(msg::SXslProcessorClass);
  DocPtr copy;
  if (impl_->compiled->stripsSpace) {
    copy.reset(xmlCopyDoc(source, 1));
    if (!copy) scope.Fail();
    source = copy.get();
  }
  detail::TransformCtxtPtr context(xsltNewTransformContext(style, source));
  if (!context) scope.FailCreation(msg::SXslProcessorClass);
  xsltSetTransformErrorFunc(context.get(), nullptr, detail::CollectGenericError);
  if (xsltSetCtxtSecurityPrefs(security, context.get()) != 0) scope.Fail();
  // Documents read through document() are parsed as safely as any other.
  xsltSetCtxtParseOptions(context.get(), detail::kParseOptions);

  DocPtr result(xsltApplyStylesheetUser(style, source, nullptr, nullptr, nullptr, context.get()));
  // xsl:message terminate="yes" stops; a refused action or a runtime error
  // ends in the error state.
  if (!result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED) {
    scope.Fail();
  }
  WriteResult(result.get(), style, *impl_->output, scope);
}

}  // namespace xmlsvc
