/*
 * Collects the processing instructions that come before a document's root element and leaves the
 * rest of the document unread. The file goes in chunks of up to 4096 bytes to a libxml2 push
 * parser, whose SAX callbacks reach the shared PrologState through the parser context's _private
 * pointer. The first start tag stops both the parser and the read loop. A read or parse error ends
 * the loop quietly, and the instructions found until then are returned.
 */
#include <libxml/SAX2.h>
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

struct PrologState {
  std::vector<PrologInstruction> found;
  bool rootReached = false;
};

PrologState& StateOf(void* context) {
  return *static_cast<PrologState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void OnInstruction(void* context, const xmlChar* target, const xmlChar* data) {
  // An instruction without content, such as <?go?>, arrives with null data and is stored with an
  // empty string.
  StateOf(context).found.push_back({reinterpret_cast<const char*>(target),
                                    data ? reinterpret_cast<const char*>(data) : ""});
}

void OnStartElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int,
                    const xmlChar**, int, int, const xmlChar**) {
  StateOf(context).rootReached = true;
  // The flag alone would end the loop only after the current chunk; stopping the parser keeps
  // instructions inside the root element out of the list.
  xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

void IgnoreError(void*, detail::ReportedError) {}

}  // namespace

std::vector<PrologInstruction> ReadPrologInstructions(const std::string& path) {
  InitializeXmlServices();
  PrologState state;
  try {
    std::unique_ptr<detail::RegularFile> file = detail::RegularFile::Open(path);
    if (!file) return {};
    detail::ErrorScope quiet;
    xmlSAXHandler sax{};
    xmlSAXVersion(&sax, 2);
    sax.processingInstruction = OnInstruction;
    sax.startElementNs = OnStartElement;
    sax.getEntity = nullptr;
    // With null user data libxml2 passes the parser context itself to the callbacks, which is what
    // StateOf casts to.
    detail::ParserCtxtPtr parser(xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, path.c_str()));
    if (!parser) return {};
    parser->_private = &state;
    detail::UsePlatformEncodings(parser.get());
#if LIBXML_VERSION >= 21300
    xmlCtxtSetErrorHandler(parser.get(), IgnoreError, nullptr);
#else
    parser->sax->serror = IgnoreError;
#endif
    xmlCtxtUseOptions(parser.get(), detail::kParseOptions);
    char buffer[4096];
    while (!state.rootReached) {
      const int count = file->Read(buffer, sizeof buffer);
      if (count < 0) break;
      // At the end of the file the count of 0 is still passed on, with the terminate flag set,
      // before the loop ends.
      if (xmlParseChunk(parser.get(), buffer, count, count == 0) != 0 || count == 0) break;
    }
    // The SAX2 handlers left in place build a tree, and freeing a parser context does not free its
    // myDoc.
    if (parser->myDoc) {
      xmlFreeDoc(parser->myDoc);
      parser->myDoc = nullptr;
    }
  } catch (const std::bad_alloc&) {
    // What was found so far stands.
  }
  return std::move(state.found);
}

}  // namespace xmlsvc
