/*
 * Runs one libxml2 parse with hooks on the caller's context and turns what they saw into a
 * ParseOutcome. The hooks write to a ParseState on the stack of ParseDocument, reached through a
 * thread-local pointer. After the read, a refused entity is looked at first, then unread input,
 * then well-formedness; the tree is handed over only when all three pass.
 */
#include "xmlsvc/DocumentParser.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parserInternals.h>

#include "xmlsvc/ErrorCapture.h"
#include "xmlsvc/ParsingSafety.h"
#include "xmlsvc/PlatformEncodings.h"

namespace xmlsvc::detail {
namespace {

struct ParseState {
  std::string firstError;
  std::string externalEntity;
  bool cdata = false;
};

// The parse in progress on this thread. The hooks below receive contexts
// that libxml2 derives for entity content, so they look here instead.
thread_local ParseState* current = nullptr;

class CurrentParse {
 public:
  // Keeps the outer pointer, so a parse started inside another one on the same thread gives it
  // back at the end.
  explicit CurrentParse(ParseState& state) : saved_(current) { current = &state; }
  ~CurrentParse() { current = saved_; }
  CurrentParse(const CurrentParse&) = delete;
  CurrentParse& operator=(const CurrentParse&) = delete;

 private:
  ParseState* saved_;
};

// Internal and predefined entities pass through unchanged. For an external one the name is noted
// before the parser stops, and the first name wins.
xmlEntityPtr RefuseExternalEntity(void* context, const xmlChar* name) {
  xmlEntityPtr entity = xmlSAX2GetEntity(context, name);
  if (!entity || entity->etype != XML_EXTERNAL_GENERAL_PARSED_ENTITY) return entity;
  if (current && current->externalEntity.empty()) {
    current->externalEntity = reinterpret_cast<const char*>(name);
  }
  xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
  return nullptr;
}

// The block still goes to libxml2's own handler, without which its text would be missing from the
// tree.
void NoteCdata(void* context, const xmlChar* value, int length) {
  if (current) current->cdata = true;
  xmlSAX2CDataBlock(context, value, length);
}

// Warnings do not count as the first error, but every report still reaches the open ErrorScope.
void RecordError(void* context, ReportedError error) {
  if (error && error->level >= XML_ERR_ERROR && current && current->firstError.empty()) {
    current->firstError = DescribeError(*error);
  }
  CollectStructuredError(context, error);
}

// libxml2 stops at a NUL byte as if the input had ended there.
bool StoppedBeforeTheEnd(xmlParserCtxtPtr parser) {
  xmlParserInputPtr input = parser->input;
  return input && input->cur && input->end && input->cur < input->end;
}

std::string Position(const std::string& path, xmlParserCtxtPtr parser) {
  xmlParserInputPtr input = parser->input;
  std::string line = std::to_string(input->line);
  std::string column = std::to_string(input->col);
  if (path.empty()) return "line " + line + ", column " + column + ": ";
  return path + ":" + line + ":" + column + ": ";
}

}  // namespace

ParseOutcome ParseDocument(xmlParserCtxtPtr parser, xmlInputReadCallback read, void* context,
                           const std::string& path, const std::string& url,
                           const char* encoding) {
  ParseState state;
  CurrentParse scope(state);
  parser->sax->getEntity = RefuseExternalEntity;
#if LIBXML_VERSION >= 21300
  xmlCtxtSetErrorHandler(parser, RecordError, nullptr);
#else
  parser->sax->serror = RecordError;
#endif
  parser->sax->cdataBlock = NoteCdata;
  UsePlatformEncodings(parser);
  ParseOutcome outcome;
  DocPtr doc(xmlCtxtReadIO(parser, read, nullptr, context, path.empty() ? nullptr : path.c_str(),
                           encoding, kParseOptions));
  outcome.externalEntity = std::move(state.externalEntity);
  // Must precede the checks below: the stopped parse would otherwise be reported as an ordinary
  // error.
  if (!outcome.externalEntity.empty()) return outcome;
  if (doc && parser->wellFormed && parser->nsWellFormed && StoppedBeforeTheEnd(parser)) {
    state.firstError = Position(path, parser) + "Extra content at the end of the document";
    // Sends the document into the failure branch that follows.
    parser->wellFormed = 0;
  }
  if (!doc || !parser->wellFormed || !parser->nsWellFormed) {
    // Covers a failure that RecordError did not see; the text stays empty when the context holds
    // no error either.
    if (state.firstError.empty() && xmlCtxtGetLastError(parser)) {
      state.firstError = DescribeError(*xmlCtxtGetLastError(parser));
    }
    outcome.error = std::move(state.firstError);
    return outcome;
  }
  if (!url.empty()) {
    // The document owns its URL and frees it with xmlFree, hence the copy by xmlStrdup.
    if (doc->URL) xmlFree(const_cast<xmlChar*>(doc->URL));
    doc->URL = xmlStrdup(BAD_CAST url.c_str());
  }
  // The parser merges adjacent text and makes no empty text node; only a
  // CDATA section, or what a DOCTYPE brings (attribute defaults, entities),
  // gives a tree that differs from the data model.
  outcome.dataModelForm = !state.cdata && !doc->intSubset;
  outcome.doc = std::move(doc);
  return outcome;
}

}  // namespace xmlsvc::detail
