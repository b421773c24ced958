// A source checked for well-formedness as it streams past: no tree is
// built, so checking a run's files before converting them costs little
// beside converting them.
#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <new>

#include "xmlsvc/ErrorCapture.h"
#include "xmlsvc/LibraryHandles.h"
#include "xmlsvc/ParsingSafety.h"
#include "xmlsvc/PlatformEncodings.h"
#include "xmlsvc/RegularFile.h"
#include "xmlsvc/XmlServices.h"

namespace xmlsvc {

namespace {

// A document that uses an external entity is refused when it is loaded.
xmlEntityPtr StopAtExternalEntity(void* context, const xmlChar* name) {
  xmlEntityPtr entity = xmlSAX2GetEntity(context, name);
  if (!entity || entity->etype != XML_EXTERNAL_GENERAL_PARSED_ENTITY) return entity;
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  parser->wellFormed = 0;
  xmlStopParser(parser);
  return nullptr;
}

void IgnoreCheckError(void*, detail::ReportedError) {}

// Whether the parser has stopped: at a fatal error or at xmlStopParser.
bool Stopped(xmlParserCtxtPtr parser) {
#if LIBXML_VERSION >= 21400
  return xmlCtxtIsStopped(parser) != 0;
#else
  return parser->disableSAX != 0;
#endif
}

}  // namespace

bool IsWellFormedFile(const std::string& path) {
  InitializeXmlServices();
  try {
    std::unique_ptr<detail::RegularFile> file = detail::RegularFile::Open(path);
    if (!file) return false;
    detail::ErrorScope quiet;
    // Only the document node and its DTD are made (the DTD holds the
    // entities that references need); content goes nowhere.
    xmlSAXHandler sax{};
    xmlSAXVersion(&sax, 2);
    sax.startElementNs = nullptr;
    sax.endElementNs = nullptr;
    sax.startElement = nullptr;
    sax.endElement = nullptr;
    sax.characters = nullptr;
    sax.ignorableWhitespace = nullptr;
    sax.cdataBlock = nullptr;
    sax.comment = nullptr;
    sax.processingInstruction = nullptr;
    sax.reference = nullptr;
    sax.getEntity = StopAtExternalEntity;
    detail::ParserCtxtPtr parser(xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, path.c_str()));
    if (!parser) return false;
    detail::UsePlatformEncodings(parser.get());
#if LIBXML_VERSION >= 21300
    xmlCtxtSetErrorHandler(parser.get(), IgnoreCheckError, nullptr);
#else
    parser->sax->serror = IgnoreCheckError;
#endif
    xmlCtxtUseOptions(parser.get(), detail::kParseOptions);
    char buffer[16384];
    bool failed = false;
    for (;;) {
      const int count = file->Read(buffer, sizeof buffer);
      if (count < 0) {
        failed = true;
        break;
      }
      // A NUL byte ends what libxml2 reads; the load refuses such a file.
      for (int i = 0; i < count; ++i) {
        if (buffer[i] == '\0') failed = true;
      }
      if (failed || xmlParseChunk(parser.get(), buffer, count, count == 0) != 0 || count == 0) break;
      if (!parser->wellFormed || Stopped(parser.get())) break;
    }
    const bool wellFormed = !failed && parser->wellFormed && parser->nsWellFormed;
    if (parser->myDoc) {
      xmlFreeDoc(parser->myDoc);
      parser->myDoc = nullptr;
    }
    return wellFormed;
  } catch (const std::bad_alloc&) {
    // Unknown: the file keeps its place in the list.
    return true;
  }
}

}  // namespace xmlsvc
