/*
 * Carries test texts into and out of the XML services through memory streams, so that tests can
 * work with plain strings. Loading is the base: Compile loads a stylesheet before handing it to a
 * template, and the string form of Transform loads its input before running a processor. Failures
 * are not caught here but pass on to the calling test. The rest makes special input: UTF-16 text,
 * stylesheet wrappers and a stream that breaks off.
 */
#include "XmlTestHelpers.h"

#include <algorithm>
#include <cstring>

#include "rtl/Exceptions.h"
#include "rtl/Messages.h"

namespace xmlsvctest {

std::unique_ptr<xmlsvc::XmlDocument> LoadText(const std::string& text, const std::string& baseUrl) {
  auto doc = xmlsvc::XmlDocument::Create();
  LoadText(*doc, text, baseUrl);
  return doc;
}

void LoadText(xmlsvc::XmlDocument& doc, const std::string& text, const std::string& baseUrl) {
  rtl::TMemoryStream stream(text);
  doc.Load(stream, baseUrl);
}

std::string SaveText(const xmlsvc::XmlDocument& doc) {
  rtl::TMemoryStream stream;
  doc.Save(stream);
  return stream.Data();
}

// Entries are separated by one blank, and an empty document gives an empty string. Node types
// without a name here appear as their number, so an unexpected node still shows in a comparison.
std::string TopLevel(const xmlsvc::XmlDocument& doc) {
  std::string text;
  for (xmlsvc::XmlNode node = doc.FirstChild(); node; node = node.NextSibling()) {
    if (!text.empty()) text += ' ';
    switch (node.NodeType()) {
      case xmlsvc::kElementNode:
        text += "element:" + node.NodeName();
        break;
      case xmlsvc::kProcessingInstructionNode:
        text += "pi:" + node.NodeName();
        break;
      case xmlsvc::kCommentNode:
        text += "comment";
        break;
      case xmlsvc::kDocumentTypeNode:
        text += "doctype";
        break;
      default:
        text += std::to_string(node.NodeType());
    }
  }
  return text;
}

std::unique_ptr<xmlsvc::XslTemplate> Compile(const std::string& stylesheet,
                                             const std::string& baseUrl) {
  auto doc = LoadText(stylesheet, baseUrl);
  auto xsl = xmlsvc::XslTemplate::Create();
  // `doc` is destroyed when this function returns, so the returned template has to work without
  // it.
  xsl->SetStylesheet(doc.get());
  return xsl;
}

std::string Transform(xmlsvc::XslTemplate& stylesheet, const std::string& input) {
  // The temporary document lives until the end of the full expression, and so outlasts the
  // transformation that reads it.
  return Transform(stylesheet, *LoadText(input));
}

std::string Transform(xmlsvc::XslTemplate& stylesheet, const xmlsvc::XmlDocument& input) {
  auto processor = stylesheet.CreateProcessor();
  rtl::TMemoryStream output;
  processor->SetInput(input);
  processor->SetOutput(output);
  processor->Transform();
  return output.Data();
}

std::string Utf16Le(const std::string& utf8, bool mark) {
  std::string out = mark ? "\xFF\xFE" : "";
  for (std::size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells how many continuation bytes follow, each adding six bits. For U+041F,
    // bytes D0 9F: extra is 1, code starts as 0x10 and becomes (0x10 << 6) | 0x1F = 0x41F, written
    // as 1F 04.
    int extra = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    unsigned code = extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    for (int k = 1; k <= extra; ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
    i += 1 + extra;
    out += static_cast<char>(code & 0xFF);
    out += static_cast<char>(code >> 8);
  }
  return out;
}

// With 25 bytes of data and a limit of 10, reads of 8 give 8, then 2, then the exception. Data
// shorter than the limit ends normally with a read of 0.
std::size_t BrokenStream::Read(void* buffer, std::size_t count) {
  if (position_ >= limit_) throw rtl::EReadError(msg::SReadError);
  std::size_t n = std::min({count, data_.size() - position_, limit_ - position_});
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  return n;
}

// A write that would pass the limit is refused whole: with 6 of 10 bytes written, 5 more throw and
// Written() keeps the 6, while 4 more still fit.
void BrokenStream::Write(const void* buffer, std::size_t count) {
  if (written_.size() + count > limit_) throw rtl::EWriteError(msg::SWriteError);
  written_.append(static_cast<const char*>(buffer), count);
}

std::string Sheet(const std::string& body, const std::string& extraNamespaces) {
  return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"" +
         extraNamespaces + ">" + body + "</xsl:stylesheet>";
}

}  // namespace xmlsvctest
