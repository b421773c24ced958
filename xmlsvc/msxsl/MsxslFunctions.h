// Extension functions of the Windows XSLT processor
// (namespace urn:schemas-microsoft-com:xslt), so that stylesheets written for
// it run unchanged.
#pragma once

namespace xmlsvc::msxsl {

inline constexpr char kNamespace[] = "urn:schemas-microsoft-com:xslt";

// Registers the functions with libxslt, process-wide: node-set, local-name,
// namespace-uri, number, string-compare, utc, format-date and format-time.
// Called once by InitializeXmlServices; calling it again changes nothing.
void RegisterMsxslFunctions();

// True when the stylesheet document (an xmlDocPtr) holds an msxsl:script
// element, which is never executed: such a stylesheet is refused. Every
// element is looked at, not only the top-level ones, the content of entity
// references included. False for a null document.
bool ContainsMsxslScript(const void* stylesheetDoc);

}  // namespace xmlsvc::msxsl
