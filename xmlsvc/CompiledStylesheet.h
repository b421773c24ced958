// A stylesheet as libxslt compiled it, shared by the template and the
// processors it made, so that either may outlive the other.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "xmlsvc/LibraryHandles.h"

namespace xmlsvc::detail {

struct CompiledStylesheet {
  StylesheetPtr style;
  // xsl:strip-space makes libxslt delete whitespace from the source tree
  // itself; such a stylesheet works on a copy of its input.
  bool stripsSpace = false;
  // The top-level xsl:params of the stylesheet and those it imports, as
  // "local" or "{uri}local": values for other names are never handed over.
  std::set<std::string> params;
  // The files its xsl:import and xsl:include looked for, found or not.
  std::vector<std::string> modules;
};

// True when the stylesheet or one it imports strips whitespace from the
// source.
bool StripsSpace(xsltStylesheetPtr style);

// The names of the top-level parameters that the stylesheet or one it
// imports declares, as "local" or "{uri}local".
std::set<std::string> TopLevelParams(xsltStylesheetPtr style);

// True when an XSLT instruction in a template was left uncompiled (an
// unknown xsl: element outside forwards-compatible mode): libxslt only warns
// at compile time and skips it when it runs.
bool HasUncompiledInstruction(xsltStylesheetPtr style);

}  // namespace xmlsvc::detail
