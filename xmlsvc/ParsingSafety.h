// What every parse and every transformation is allowed to do: no network, no
// external entity or DTD, internal entities expanded, the libraries' limits
// against entity bombs kept; a stylesheet may read local files but neither
// write files, create folders nor reach the network.
#pragma once

#include <libxml/parser.h>
#include <libxslt/security.h>

namespace xmlsvc::detail {

// Never XML_PARSE_HUGE (it lifts the limits against entity bombs), never
// XML_PARSE_DTDLOAD, never XML_PARSE_NOBLANKS (a saved document keeps its
// whitespace).
inline constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_BIG_LINES;

// Installs the refusing entity loader and the stylesheet document loader
// that forces kParseOptions, and makes the restricted security preferences
// libxslt's default. Called once.
void InstallParsingSafety();

// The restricted preferences, for each transformation context.
xsltSecurityPrefsPtr RestrictedSecurityPrefs();

// True for a reference that names a local file: no scheme, or "file:".
bool IsLocalResource(const char* url);

}  // namespace xmlsvc::detail
