/*
 * Finds, reads and replaces the processing instruction that links a document to its stylesheet.
 * Both lookups, one over a document's top-level nodes and one over a plain list of instructions,
 * compare the target first and then let ReadLinkData judge the data, so they accept the same
 * links. SetStylesheetLink builds on the document lookup to take out the old link before it
 * inserts the new one.
 */
#include "engine/StylesheetLink.h"

#include "rtl/Exceptions.h"
#include "rtl/Messages.h"
#include "rtl/Streams.h"

namespace engine {

namespace {

constexpr char kTarget[] = "xml-stylesheet";
constexpr char kXslType[] = "text/xsl";

struct LinkData {
  bool accepted = false;
  std::string href;
};

// Reads the instruction's data as the attribute list of a start tag, the way
// an XML parser reads one; data that does not read so is no link.
LinkData ReadLinkData(const std::string& data) {
  LinkData link;
  auto parseDoc = xmlsvc::XmlDocument::Create();
  parseDoc->SetAsync(false);
  {
    // The data becomes the attributes of an empty element: type="text/xsl" href="a.xsl" is parsed
    // as <xml-stylesheet type="text/xsl" href="a.xsl" />, and the parser deals with quotes and
    // spacing.
    rtl::TMemoryStream text("<xml-stylesheet " + data + " />");
    parseDoc->Load(text);
  }
  xmlsvc::XmlNode element = parseDoc->FirstChild();
  if (!element) return link;
  xmlsvc::XmlNamedNodeMap attributes = element.Attributes();
  if (!attributes) return link;
  for (int i = 0; i < attributes.Length(); ++i) {
    xmlsvc::XmlNode attribute = attributes.Item(i);
    std::string name = attribute.NodeName();
    // The match is exact, so "text/XSL" is not accepted. The attributes may come in either order,
    // and a link without href is accepted with an empty one.
    if (name == "type" && attribute.NodeValue() == kXslType) link.accepted = true;
    if (name == "href") link.href = attribute.NodeValue();
  }
  return link;
}

}  // namespace

void FindStylesheetLink(const xmlsvc::XmlDocument& Doc, std::string& Href, xmlsvc::XmlNode& Node) {
  Node = xmlsvc::XmlNode();
  Href.clear();
  xmlsvc::XmlNode current = Doc.FirstChild();
  if (!current) throw rtl::Exception(msg::SNotXmlFile);
  for (; current && !Node; current = current.NextSibling()) {
    if (current.NodeType() != xmlsvc::kProcessingInstructionNode || current.NodeName() != kTarget) {
      continue;
    }
    LinkData link = ReadLinkData(current.NodeValue());
    if (link.accepted) {
      // Setting Node also ends the loop, so a later link never overrides the first.
      Node = current;
      Href = link.href;
    }
  }
}

std::string StylesheetHrefOf(const std::vector<xmlsvc::PrologInstruction>& instructions) {
  for (const xmlsvc::PrologInstruction& instruction : instructions) {
    if (instruction.target != kTarget) continue;
    LinkData link = ReadLinkData(instruction.data);
    if (link.accepted) return link.href;
  }
  return {};
}

void SetStylesheetLink(xmlsvc::XmlDocument& Doc, const std::string& Href) {
  // Checked before the document is touched, so a refused href leaves the old link in place.
  if (Href.empty()) throw rtl::Exception(msg::SNoSchema);
  std::string unusedHref;
  xmlsvc::XmlNode found;
  FindStylesheetLink(Doc, unusedHref, found);
  if (found) Doc.RemoveChild(found);
  xmlsvc::XmlNode link =
      Doc.CreateProcessingInstruction(kTarget, "type=\"text/xsl\" href=\"" + Href + "\"");
  Doc.InsertBefore(link, Doc.DocumentElement());
}

}  // namespace engine
