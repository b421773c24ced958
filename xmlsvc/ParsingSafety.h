// What every parse and every transformation is allowed to do: no network, no
// external entity or DTD, internal entities expanded, the libraries' limits
// against entity bombs kept; a stylesheet may read local regular files but
// neither write files, create folders nor reach the network.
#pragma once

#include <libxml/parser.h>
#include <libxslt/security.h>

#include <string>
#include <vector>

namespace xmlsvc::detail {

// Never XML_PARSE_HUGE (it lifts the limits against entity bombs), never
// XML_PARSE_DTDLOAD, never XML_PARSE_NOBLANKS (a saved document keeps its
// whitespace). XML_PARSE_COMPACT keeps short texts inside their nodes, which
// saves an allocation per text; the library's own tree functions know such
// texts, so nothing of ours may write or free a text node's content directly.
inline constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT;

// How many modules one stylesheet may load through xsl:import and
// xsl:include, counting a module again each time it is loaded. Real
// stylesheets load a few dozen; a module that imports another twice, twenty
// levels deep, would load a million and exhaust memory long before.
inline constexpr int kMaxStylesheetModules = 1000;

// Installs the entity loader that refuses everything and the loader for the
// documents that libxslt reads itself (modules and document()): local
// regular files only, parsed like any other document and given the XPath
// data-model form. Makes the restricted security preferences libxslt's
// default. Called once.
void InstallParsingSafety();

// The restricted preferences, for each transformation context.
xsltSecurityPrefsPtr RestrictedSecurityPrefs();

// While open on a thread, the modules that libxslt loads there are counted
// and checked for msxsl:script; `Refusal` tells why compilation must fail
// when a module was refused.
class StylesheetCompilation {
 public:
  StylesheetCompilation();
  ~StylesheetCompilation();
  StylesheetCompilation(const StylesheetCompilation&) = delete;
  StylesheetCompilation& operator=(const StylesheetCompilation&) = delete;

  const std::string& Refusal() const { return refusal_; }
  // The files that it looked for as modules, in the order it did.
  std::vector<std::string>& Modules() { return modulePaths_; }

 private:
  friend struct ModuleLoads;
  StylesheetCompilation* saved_;
  int modules_ = 0;
  std::string refusal_;
  std::vector<std::string> modulePaths_;
};

// While open on a thread, the files that document() looks for there are
// noted in `paths`, found or not.
class DocumentReads {
 public:
  explicit DocumentReads(std::vector<std::string>& paths);
  ~DocumentReads();
  DocumentReads(const DocumentReads&) = delete;
  DocumentReads& operator=(const DocumentReads&) = delete;

 private:
  friend struct ModuleLoads;
  DocumentReads* saved_;
  std::vector<std::string>& paths_;
};

}  // namespace xmlsvc::detail
