#include <libxml/tree.h>
#include <libxslt/xslt.h>

#include "rtl/Exceptions.h"
#include "rtl/Messages.h"
#include "xmlsvc/CompiledStylesheet.h"
#include "xmlsvc/ErrorCapture.h"
#include "xmlsvc/XmlServices.h"
#include "xmlsvc/XslProcessorImpl.h"
#include "xmlsvc/msxsl/MsxslFunctions.h"

namespace xmlsvc {

using detail::CompiledStylesheet;
using detail::DocPtr;
using detail::ErrorScope;

struct XslTemplate::Impl {
  std::shared_ptr<const CompiledStylesheet> compiled;
};

std::unique_ptr<XslTemplate> XslTemplate::Create() {
  InitializeXmlServices();
  return std::unique_ptr<XslTemplate>(new XslTemplate());
}

XslTemplate::XslTemplate() : impl_(std::make_shared<Impl>()) {}

XslTemplate::~XslTemplate() = default;

void XslTemplate::SetStylesheet(const XmlDocument* stylesheet) {
  impl_->compiled.reset();
  if (!stylesheet) return;
  auto source = static_cast<xmlDocPtr>(stylesheet->Handle());
  if (source && msxsl::ContainsMsxslScript(source)) {
    throw rtl::EOleException(msg::SScriptRefused);
  }
  ErrorScope scope;
  // libxslt rewrites the tree it compiles; the caller's document stays as it
  // is. A document without nodes goes in as an empty one, which libxslt
  // refuses with its own words.
  DocPtr copy(source ? xmlCopyDoc(source, 1) : xmlNewDoc(BAD_CAST "1.0"));
  if (!copy) scope.Fail();
  // On success the stylesheet owns the document; when compilation fails
  // libxslt leaves it with the caller.
  detail::StylesheetPtr style(xsltParseStylesheetDoc(copy.get()));
  if (!style) scope.Fail();
  copy.release();
  if (style->errors > 0 || detail::HasUncompiledInstruction(style.get())) scope.Fail();
  auto compiled = std::make_shared<CompiledStylesheet>();
  compiled->stripsSpace = detail::StripsSpace(style.get());
  compiled->style = std::move(style);
  impl_->compiled = std::move(compiled);
}

std::unique_ptr<XslProcessor> XslTemplate::CreateProcessor() {
  if (!impl_->compiled) throw rtl::EOleException(msg::SNoStylesheet);
  std::unique_ptr<XslProcessor> processor(new XslProcessor());
  processor->impl_->compiled = impl_->compiled;
  return processor;
}

}  // namespace xmlsvc
