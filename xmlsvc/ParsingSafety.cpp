#include "xmlsvc/ParsingSafety.h"

#include <libxml/parserInternals.h>
#include <libxslt/documents.h>

#include <cctype>

#include "xmlsvc/LibraryHandles.h"

namespace xmlsvc::detail {
namespace {

xmlExternalEntityLoader previousEntityLoader = nullptr;
xsltDocLoaderFunc previousDocLoader = nullptr;

// libxml2 calls the loader for the external entities, parameter entities and
// DTDs of a document being parsed, and libxslt for the top-level documents of
// document(), xsl:import and xsl:include. Only the last kind is let through:
// a parser context that already holds an input, or that was derived from one
// (its input counter has moved on), is loading something from inside a
// document.
xmlParserInputPtr RefusingEntityLoader(const char* url, const char* id, xmlParserCtxtPtr ctxt) {
  if (!ctxt || ctxt->inputNr > 0 || ctxt->input_id > 1 || !IsLocalResource(url)) {
    return nullptr;
  }
  return previousEntityLoader(url, id, ctxt);
}

// Documents that libxslt loads itself get our parse options whatever it asks
// for (its default asks for the external DTD).
xmlDocPtr SafeDocLoader(const xmlChar* uri, xmlDictPtr dict, int options, void* ctxt,
                        xsltLoadType type) {
  return previousDocLoader(uri, dict, (options & XML_PARSE_NOCDATA) | kParseOptions, ctxt, type);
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

bool IsLocalResource(const char* url) {
  if (!url) return false;
  const char* p = url;
  if (!std::isalpha(static_cast<unsigned char>(*p))) return true;
  while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' || *p == '.') ++p;
  if (*p != ':') return true;
  if (p - url != 4) return false;
  for (int i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != "file"[i]) return false;
  }
  return true;
}

void InstallParsingSafety() {
  previousEntityLoader = xmlGetExternalEntityLoader();
  xmlSetExternalEntityLoader(RefusingEntityLoader);
  previousDocLoader = xsltDocDefaultLoader;
  xsltSetLoaderFunc(SafeDocLoader);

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
