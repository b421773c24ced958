// Loading a source into a document that builds its trees in an arena: any
// bytes load, save and transform exactly as in a document without one, input
// after input over the same arena (AddressSanitizer sees a chunk's memory as
// unreadable between a Reset and its reuse).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "xmlsvc/XmlServices.h"

namespace {

const char kStylesheet[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"text\"/>"
    "<xsl:template match=\"/\">"
    "<xsl:for-each select=\"//node()|//@*\">"
    "<xsl:value-of select=\"concat(name(), '=', string-length(.), ';')\"/></xsl:for-each>"
    "<xsl:value-of select=\"count(id(//@*))\"/>"
    "</xsl:template></xsl:stylesheet>";

struct Documents {
  std::unique_ptr<xmlsvc::XmlDocument> inArena = xmlsvc::XmlDocument::Create();
  std::unique_ptr<xmlsvc::XmlDocument> plain = xmlsvc::XmlDocument::Create();
  std::unique_ptr<xmlsvc::XmlDocument> sheet = xmlsvc::XmlDocument::Create();
  std::unique_ptr<xmlsvc::XslTemplate> stylesheet = xmlsvc::XslTemplate::Create();
  std::unique_ptr<xmlsvc::XslProcessor> processor;
};

Documents* documents = nullptr;

// What a load gave: the saved text and the transformation's output, or why
// it failed.
std::string Outcome(xmlsvc::XmlDocument& doc, const std::string& text) {
  rtl::TMemoryStream in(text);
  try {
    doc.Load(in, "/fuzz/unit.xml");
  } catch (const rtl::Exception& e) {
    return std::string("load failed: ") + e.Message();
  }
  if (!doc.Handle()) return "not loaded: " + doc.LoadError();
  std::string result;
  try {
    rtl::TMemoryStream saved;
    doc.Save(saved);
    result = saved.Data() + "\n--\n";
    rtl::TMemoryStream out;
    documents->processor->SetInput(doc);
    documents->processor->SetOutput(out);
    documents->processor->Transform();
    result += out.Data();
  } catch (const rtl::Exception& e) {
    result += std::string("failed: ") + e.Message();
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  documents = new Documents;
  documents->inArena->UseArena();
  rtl::TMemoryStream sheetText{std::string(kStylesheet)};
  documents->sheet->Load(sheetText, "/fuzz/sheet.xsl");
  documents->stylesheet->SetStylesheet(documents->sheet.get());
  documents->processor = documents->stylesheet->CreateProcessor();
  return 0;
}

// Input: the bytes of one source file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzzing::AsText(data, size));
  const std::string inArena = Outcome(*documents->inArena, text);
  const std::string plain = Outcome(*documents->plain, text);
  if (inArena != plain) {
    std::fprintf(stderr, "the arena's load differs from the plain one:\n%s\n-- against --\n%s\n",
                 inArena.c_str(), plain.c_str());
    std::abort();
  }
  return 0;
}
