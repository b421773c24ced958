// Texts of the failures that the XML services detect themselves, in the
// manner of the libraries' own messages.
#pragma once

namespace xmlsvc::messages {

inline constexpr char SInvalidPiTarget[] = "Invalid processing instruction target \"%s\"";
inline constexpr char SInvalidPiData[] =
    "Processing instruction data must be UTF-8 text without \"?>\"";
inline constexpr char SNoNode[] = "No node given";
inline constexpr char SForeignNode[] = "The node belongs to another document";
inline constexpr char SNotDocumentChild[] = "The node is not a child of the document node";
inline constexpr char SUnsupportedDocumentChild[] =
    "Only processing instructions and comments can be inserted here";
inline constexpr char SScriptRefused[] = "msxsl:script is not supported; the stylesheet is refused";
inline constexpr char SNoStylesheet[] = "No stylesheet has been set";
inline constexpr char SNoInput[] = "The transformation has no input document";
inline constexpr char SNoOutput[] = "The transformation has no output stream";
inline constexpr char SUnsupportedEncoding[] = "Unsupported encoding %s";

// Class identifiers in the creation failures.
inline constexpr char SXmlDocumentClass[] = "{xmlsvc.XmlDocument}";
inline constexpr char SXslTemplateClass[] = "{xmlsvc.XslTemplate}";
inline constexpr char SXslProcessorClass[] = "{xmlsvc.XslProcessor}";

}  // namespace xmlsvc::messages
