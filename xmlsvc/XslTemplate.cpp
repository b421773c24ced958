#include <libxml/tree.h>
#include <libxslt/xslt.h>

#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "xmlsvc/CompiledStylesheet.h"
#include "xmlsvc/DataModel.h"
#include "xmlsvc/ErrorCapture.h"
#include "xmlsvc/OutOfMemory.h"
#include "xmlsvc/ParsingSafety.h"
#include "xmlsvc/TransformReport.h"
#include "xmlsvc/XmlServices.h"
#include "xmlsvc/XslProcessorImpl.h"
#include "xmlsvc/msxsl/MsxslFunctions.h"

namespace xmlsvc {

using detail::CompiledStylesheet;
using detail::DocPtr;
using detail::ErrorScope;

namespace {

std::shared_ptr<const CompiledStylesheet> Compile(const XmlDocument& stylesheet) {
  auto source = static_cast<xmlDocPtr>(stylesheet.Handle());
  if (!source && !stylesheet.LoadError().empty()) {
    throw rtl::EOleException(rtl::Format(msg::SStylesheetNotParsed, {stylesheet.LoadError()}));
  }
  if (source && msxsl::ContainsMsxslScript(source)) {
    throw rtl::EOleException(msg::SScriptRefused);
  }
  ErrorScope scope;
  detail::StylesheetCompilation compilation;
  // libxslt rewrites the tree it compiles; the caller's document stays as it
  // is. A document without nodes goes in as an empty one, which libxslt
  // refuses with its own words.
  DocPtr copy(source ? xmlCopyDoc(source, 1) : xmlNewDoc(BAD_CAST "1.0"));
  if (!copy || !detail::ToDataModel(copy.get())) scope.Fail();
  detail::MarkTerminatingMessages(copy.get());
  scope.ThrowIfOutOfMemory();
  // On success the stylesheet owns the document; when compilation fails
  // libxslt leaves it with the caller.
  detail::StylesheetPtr style(xsltParseStylesheetDoc(copy.get()));
  if (style) copy.release();
  // A refused module explains the failure better than libxslt's report
  // that it could not load it.
  if (!compilation.Refusal().empty()) scope.Fail(compilation.Refusal());
  if (!style || style->errors > 0 || detail::HasUncompiledInstruction(style.get())) scope.Fail();
  scope.ThrowIfOutOfMemory();
  auto compiled = std::make_shared<CompiledStylesheet>();
  compiled->stripsSpace = detail::StripsSpace(style.get());
  compiled->params = detail::TopLevelParams(style.get());
  compiled->modules = std::move(compilation.Modules());
  compiled->style = std::move(style);
  return compiled;
}

}  // namespace

struct XslTemplate::Impl {
  std::shared_ptr<const CompiledStylesheet> compiled;
};

std::unique_ptr<XslTemplate> XslTemplate::Create() {
  InitializeXmlServices();
  return detail::OutOfMemoryAsException([] { return std::unique_ptr<XslTemplate>(new XslTemplate()); });
}

XslTemplate::XslTemplate() : impl_(std::make_shared<Impl>()) {}

XslTemplate::~XslTemplate() = default;

void XslTemplate::SetStylesheet(const XmlDocument* stylesheet) {
  impl_->compiled.reset();
  if (!stylesheet) return;
  detail::OutOfMemoryAsException([&] { impl_->compiled = Compile(*stylesheet); });
}

const std::vector<std::string>& XslTemplate::Modules() const {
  static const std::vector<std::string> none;
  return impl_->compiled ? impl_->compiled->modules : none;
}

std::unique_ptr<XslProcessor> XslTemplate::CreateProcessor() {
  if (!impl_->compiled) throw rtl::EOleException(msg::SNoStylesheet);
  return detail::OutOfMemoryAsException([&] {
    std::unique_ptr<XslProcessor> processor(new XslProcessor());
    processor->impl_->compiled = impl_->compiled;
    return processor;
  });
}

}  // namespace xmlsvc
