#include "engine/SourceText.h"

#include <utility>

#include "engine/LinkSplice.h"
#include "engine/StylesheetLink.h"
#include "rtl/Streams.h"

namespace engine {

namespace {

// The position of `node` among the document's top-level nodes, and their
// count.
std::pair<int, int> TopLevelPosition(const xmlsvc::XmlDocument& doc, const xmlsvc::XmlNode& node) {
  int index = -1, count = 0;
  for (xmlsvc::XmlNode n = doc.FirstChild(); n; n = n.NextSibling(), ++count) {
    if (node && n == node) index = count;
  }
  return {index, count};
}

}  // namespace

std::string ReadSourceText(const std::string& fileName) {
  rtl::TFileStream file(fileName, rtl::FileMode::OpenRead);
  // One byte more than the known size lets the read that finds the end fit
  // without growing the buffer; a file that grew meanwhile is read on.
  std::string text(static_cast<std::size_t>(file.Size()) + 1, '\0');
  std::size_t length = 0;
  while (std::size_t n = file.Read(text.data() + length, text.size() - length)) {
    length += n;
    if (length == text.size()) text.resize(text.size() * 2);
  }
  text.resize(length);
  return text;
}

std::string LinkedSourceText(xmlsvc::XmlDocument& doc, const std::string& loadedText,
                             const std::string& href) {
  std::string unusedHref;
  xmlsvc::XmlNode oldLink;
  FindStylesheetLink(doc, unusedHref, oldLink);
  auto [index, count] = TopLevelPosition(doc, oldLink);
  SetStylesheetLink(doc, href);
  std::optional<std::string> text = SpliceStylesheetLink(
      loadedText, index, count, "<?xml-stylesheet type=\"text/xsl\" href=\"" + href + "\"?>");
  if (text) return std::move(*text);
  rtl::TMemoryStream saved;
  doc.Save(saved);
  return saved.TakeData();
}

}  // namespace engine
