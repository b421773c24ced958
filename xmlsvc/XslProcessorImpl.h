// The state of a processor, shared by the template that fills it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "xmlsvc/CompiledStylesheet.h"
#include "xmlsvc/XmlServices.h"

namespace xmlsvc {

struct XslProcessor::Impl {
  std::shared_ptr<const detail::CompiledStylesheet> compiled;
  const XmlDocument* input = nullptr;
  rtl::TStream* output = nullptr;
  // Names ("{uri}local" or "local") and string values, in the order given.
  std::vector<std::pair<std::string, std::string>> parameters;
  // Functions the stylesheet may call: their namespace, local names and
  // the object that answers them.
  std::string functionsUri;
  std::vector<std::string> functionNames;
  std::shared_ptr<const XslFunctions> functions;
  // The mode a transformation starts in; empty local name: the default.
  std::string modeUri;
  std::string modeLocal;
  TakeOutRule takeOut;
  ResultParts takenOut;
  // What document() looked for in the last transformation.
  std::vector<std::string> documentsRead;
  // Whether the last transformation called one of the functions.
  bool functionsCalled = false;
};

}  // namespace xmlsvc
