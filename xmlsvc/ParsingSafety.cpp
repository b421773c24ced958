#include "xmlsvc/ParsingSafety.h"

#include <libxml/parserInternals.h>
#include <libxslt/documents.h>
#include <libxslt/xsltutils.h>

#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"
#include "xmlsvc/DataModel.h"
#include "xmlsvc/DocumentParser.h"
#include "xmlsvc/FileUri.h"
#include "xmlsvc/LibraryHandles.h"
#include "xmlsvc/OutOfMemory.h"
#include "xmlsvc/RegularFile.h"
#include "xmlsvc/msxsl/MsxslFunctions.h"

namespace xmlsvc::detail {

namespace {
thread_local StylesheetCompilation* compilation = nullptr;
thread_local DocumentReads* documentReads = nullptr;
}  // namespace

// The compilation's bookkeeping, for the loader below.
struct ModuleLoads {
  // False when this load would pass the limit.
  static bool Count() {
    if (!compilation) return true;
    if (++compilation->modules_ <= kMaxStylesheetModules) return true;
    Refuse(rtl::Format(msg::STooManyModules, {kMaxStylesheetModules}));
    return false;
  }
  // Notes a file looked for, as a module or by document().
  static void Note(const std::string& path, xsltLoadType type) {
    if (type == XSLT_LOAD_DOCUMENT) {
      if (documentReads) documentReads->paths_.push_back(path);
    } else if (compilation) {
      compilation->modulePaths_.push_back(path);
    }
  }
  static void Refuse(const std::string& why) {
    if (compilation && compilation->refusal_.empty()) compilation->refusal_ = why;
  }
};

StylesheetCompilation::StylesheetCompilation() : saved_(compilation) {
  compilation = this;
}

StylesheetCompilation::~StylesheetCompilation() {
  compilation = saved_;
}

DocumentReads::DocumentReads(std::vector<std::string>& paths)
    : saved_(documentReads), paths_(paths) {
  documentReads = this;
}

DocumentReads::~DocumentReads() {
  documentReads = saved_;
}

namespace {

// libxml2 calls this for the external entities, parameter entities and
// DTDs of a document being parsed: none is ever read. The documents that
// libxslt loads come through LoadDocument instead.
xmlParserInputPtr RefuseEntity(const char*, const char*, xmlParserCtxtPtr) {
  return nullptr;
}

// Reports a refused document where the failure will be seen: as the
// compilation's failure for a module, as a runtime error for document().
void ReportRefusal(const std::string& why, void* owner, xsltLoadType type) {
  if (type == XSLT_LOAD_DOCUMENT) {
    auto* transform = static_cast<xsltTransformContextPtr>(owner);
    xsltTransformError(transform, nullptr, nullptr, "%s\n", why.c_str());
    if (transform) transform->state = XSLT_STATE_ERROR;
  } else {
    ModuleLoads::Refuse(why);
  }
}

// The network root (rtl::NetworkRoot) of the file that `doc` was read from.
std::string NetworkRootOf(xmlDocPtr doc) {
  if (!doc || !doc->URL) return {};
  std::optional<std::string> path = PathFromUri(reinterpret_cast<const char*>(doc->URL));
  return path ? rtl::NetworkRoot(*path) : std::string();
}

// A path off this computer is read only on the share that holds the document
// the reference comes from: a stylesheet on a share reads its modules and
// data there, and no stylesheet reaches any other computer or device.
bool WithinReach(const std::string& path, void* owner, xsltLoadType type) {
  const std::string root = rtl::NetworkRoot(path);
  if (root.empty()) return true;
  if (!owner) return false;
  if (type == XSLT_LOAD_DOCUMENT) {
    const auto* transform = static_cast<xsltTransformContextPtr>(owner);
    return (transform->style && root == NetworkRootOf(transform->style->doc)) ||
           root == NetworkRootOf(transform->initialContextDoc);
  }
  return root == NetworkRootOf(static_cast<xsltStylesheetPtr>(owner)->doc);
}

xmlDocPtr LoadDocument(const xmlChar* uri, xmlDictPtr dict, int, void* owner,
                       xsltLoadType type) {
  try {
    if (type == XSLT_LOAD_STYLESHEET && !ModuleLoads::Count()) return nullptr;
    std::optional<std::string> path = PathFromUri(reinterpret_cast<const char*>(uri));
    if (!path || !WithinReach(*path, owner, type)) return nullptr;
    ModuleLoads::Note(*path, type);
    std::unique_ptr<RegularFile> file = RegularFile::Open(*path);
    if (!file) return nullptr;
    ParserCtxtPtr parser(xmlNewParserCtxt());
    if (!parser) return nullptr;
    // A stylesheet's modules share its dictionary, as libxslt expects.
    if (dict) {
      xmlDictFree(parser->dict);
      parser->dict = dict;
      xmlDictReference(dict);
    }
    ParseOutcome parsed = ParseDocument(parser.get(), RegularFile::ReadCallback, file.get(), *path,
                                        reinterpret_cast<const char*>(uri), nullptr);
    if (!parsed.externalEntity.empty()) {
      ReportRefusal(*path + ": " + rtl::Format(msg::SExternalEntity, {parsed.externalEntity}),
                    owner, type);
      return nullptr;
    }
    if (!parsed.doc || !ToDataModel(parsed.doc.get())) return nullptr;
    if (type != XSLT_LOAD_DOCUMENT && msxsl::ContainsMsxslScript(parsed.doc.get())) {
      ReportRefusal(msg::SScriptRefused, owner, type);
      return nullptr;
    }
    return parsed.doc.release();
  } catch (const std::bad_alloc&) {
    NoteAllocationFailure();
    return nullptr;
  }
}

struct DefaultSecurity {
  SecurityPrefsPtr prefs;
  ~DefaultSecurity() { xsltSetDefaultSecurityPrefs(nullptr); }
};

DefaultSecurity& Security() {
  static DefaultSecurity security;
  return security;
}

}  // namespace

void InstallParsingSafety() {
  xmlSetExternalEntityLoader(RefuseEntity);
  xsltSetLoaderFunc(LoadDocument);

  SecurityPrefsPtr prefs(xsltNewSecurityPrefs());
  if (!prefs) return;
  for (xsltSecurityOption setting : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                     XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK}) {
    xsltSetSecurityPrefs(prefs.get(), setting, xsltSecurityForbid);
  }
  xsltSetDefaultSecurityPrefs(prefs.get());
  Security().prefs = std::move(prefs);
}

xsltSecurityPrefsPtr RestrictedSecurityPrefs() {
  return Security().prefs.get();
}

}  // namespace xmlsvc::detail
