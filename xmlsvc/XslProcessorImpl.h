// The state of a processor, shared by the template that fills it.
#pragma once

#include <memory>

#include "xmlsvc/CompiledStylesheet.h"
#include "xmlsvc/XmlServices.h"

namespace xmlsvc {

struct XslProcessor::Impl {
  std::shared_ptr<const detail::CompiledStylesheet> compiled;
  const XmlDocument* input = nullptr;
  rtl::TStream* output = nullptr;
};

}  // namespace xmlsvc
