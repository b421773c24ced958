// Extension functions of the Windows XSLT processor
// (namespace urn:schemas-microsoft-com:xslt), so that stylesheets written for
// it run unchanged.
#pragma once

namespace xmlsvc::msxsl {

inline constexpr char kNamespace[] = "urn:schemas-microsoft-com:xslt";

// Registers the functions with libxslt, process-wide. Called once by
// InitializeXmlServices.
void RegisterMsxslFunctions();

// True when the stylesheet document (an xmlDocPtr) holds an msxsl:script
// element, which is never executed: such a stylesheet is refused.
bool ContainsMsxslScript(const void* stylesheetDoc);

}  // namespace xmlsvc::msxsl
