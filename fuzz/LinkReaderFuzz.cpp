// The reader of the stylesheet link's pseudo-attributes: any instruction data
// is read without fault, and an href that it accepts survives being written
// back as a link and read again.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "engine/StylesheetLink.h"
#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "xmlsvc/XmlServices.h"

namespace {

// An href that the written form carries unchanged: no quote, reference,
// markup or control character.
bool WritesUnchanged(const std::string& href) {
  if (href.empty()) return false;
  for (char c : href) {
    if (c == '"' || c == '&' || c == '<' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return href.find("?>") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xmlsvc::InitializeXmlServices();
  return 0;
}

// Input: the data of one top-level "xml-stylesheet" instruction.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = xmlsvc::XmlDocument::Create();
  rtl::TMemoryStream text(std::string("<r/>"));
  doc->Load(text);
  try {
    doc->InsertBefore(doc->CreateProcessingInstruction("xml-stylesheet",
                                                       fuzzing::AsText(data, size)),
                      doc->DocumentElement());
  } catch (const rtl::EOleException&) {
    return 0;  // data that no instruction can hold
  }
  std::string href;
  xmlsvc::XmlNode node;
  engine::FindStylesheetLink(*doc, href, node);
  if (!node || !WritesUnchanged(href)) return 0;
  engine::SetStylesheetLink(*doc, href);
  std::string again;
  engine::FindStylesheetLink(*doc, again, node);
  if (!node || again != href) {
    std::fprintf(stderr, "href \"%s\" read back as \"%s\"\n", href.c_str(), again.c_str());
    std::abort();
  }
  return 0;
}
