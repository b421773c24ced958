/*
 * Sets a stylesheet link once in the parsed document and once in the text, and serialises both
 * results so that the caller can compare them. The old link's position is taken before the
 * document is edited, because the splice works on the unedited text.
 */
#include "support/SpliceOracle.h"

#include "engine/LinkSplice.h"
#include "engine/StylesheetLink.h"
#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "xmlsvc/XmlServices.h"

namespace testsupport {

namespace {

std::unique_ptr<xmlsvc::XmlDocument> Parse(std::string_view text) {
  auto doc = xmlsvc::XmlDocument::Create();
  rtl::TMemoryStream stream{std::string(text)};
  doc->Load(stream);
  return doc;
}

std::string Serialise(const xmlsvc::XmlDocument& doc) {
  rtl::TMemoryStream out;
  doc.Save(out);
  return out.Data();
}

}  // namespace

SpliceCheck SpliceBothWays(std::string_view text, const std::string& href) {
  xmlsvc::InitializeXmlServices();
  SpliceCheck check;
  auto doc = Parse(text);
  if (!doc->FirstChild()) return check;
  std::string oldHref;
  xmlsvc::XmlNode oldLink;
  engine::FindStylesheetLink(*doc, oldHref, oldLink);
  // `index` is the old link's place among the top-level nodes, or -1 without one, and `count` is
  // their number: a comment, the link and the root element give 1 and 3.
  int index = -1, count = 0;
  for (xmlsvc::XmlNode n = doc->FirstChild(); n; n = n.NextSibling(), ++count) {
    if (oldLink && n == oldLink) index = count;
  }
  try {
    engine::SetStylesheetLink(*doc, href);
  } catch (const rtl::Exception&) {
    return check;  // a path the document cannot take
  }
  check.edited = true;
  check.expected = Serialise(*doc);
  check.spliced = engine::SpliceStylesheetLink(
      text, index, count, "<?xml-stylesheet type=\"text/xsl\" href=\"" + href + "\"?>");
  if (check.spliced) {
    // Passing through the same Parse and Serialise makes the two strings compare documents and not
    // ways of writing them.
    auto reparsed = Parse(*check.spliced);
    if (reparsed->FirstChild()) check.actual = Serialise(*reparsed);
  }
  return check;
}

}  // namespace testsupport
