// Loading the source document from its file and writing it back.
#include "engine/LinkSplice.h"
#include "engine/StylesheetLink.h"
#include "engine/uMain.h"
#include "rtl/FileSystem.h"
#include "rtl/Streams.h"

namespace engine {

namespace {

std::string ReadWholeFile(const std::string& name) {
  rtl::TFileStream file(name, rtl::FileMode::OpenRead);
  std::string text;
  char buffer[65536];
  while (std::size_t n = file.Read(buffer, sizeof buffer)) text.append(buffer, n);
  return text;
}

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

void TGenerateHTML::CreateDocument(std::unique_ptr<xmlsvc::XmlDocument>& Doc) {
  if (!Doc) Doc = xmlsvc::XmlDocument::Create();
  Doc->SetAsync(false);
}

xmlsvc::XmlDocument& TGenerateHTML::GetDocument() {
  if (!FDocument) CreateDocument(FDocument);
  return *FDocument;
}

void TGenerateHTML::LoadFromStream(rtl::TStream& Stream, const std::string& BaseUrl) {
  FLoadedText.clear();
  FLoadedTextFile.clear();
  GetDocument().Load(Stream, BaseUrl);
  xmlsvc::XmlNode unusedNode;
  FindStylesheetLink(GetDocument(), FSchema, unusedNode);
}

void TGenerateHTML::SaveToStream(rtl::TStream& Stream) {
  if (FAddLink) SetStylesheetLink(GetDocument(), FSchema);
  GetDocument().Save(Stream);
}

void TGenerateHTML::LoadFromFile(const std::string& FileName) {
  const std::string name = FileName.empty() ? FSourceFile : FileName;
  // The file is held only while it is read.
  rtl::TMemoryStream text(ReadWholeFile(name));
  LoadFromStream(text, name);
  FLoadedText = text.TakeData();
  FLoadedTextFile = name;
}

std::optional<std::string> TGenerateHTML::LinkedSourceText() {
  std::string unusedHref;
  xmlsvc::XmlNode oldLink;
  FindStylesheetLink(GetDocument(), unusedHref, oldLink);
  auto [index, count] = TopLevelPosition(GetDocument(), oldLink);
  SetStylesheetLink(GetDocument(), FSchema);
  return SpliceStylesheetLink(FLoadedText, index, count,
                              "<?xml-stylesheet type=\"text/xsl\" href=\"" + FSchema + "\"?>");
}

void TGenerateHTML::WriteFile(const std::string& name,
                              const std::function<void(rtl::TStream&)>& fill) {
  if (!rtl::FileExists(name)) {
    rtl::TFileStream file(name, rtl::FileMode::Create);
    fill(file);
    return;
  }
  // An existing file keeps its content until the new text is complete.
  rtl::TReplacementFile file(name);
  fill(file.Stream());
  file.Commit();
}

void TGenerateHTML::SaveToFile(const std::string& FileName) {
  const std::string name = FileName.empty() ? FSourceFile : FileName;
  if (!FAddLink || FLoadedTextFile.empty() || name != FLoadedTextFile) {
    WriteFile(name, [this](rtl::TStream& s) { SaveToStream(s); });
    return;
  }
  // Writing the link back into the file just loaded: only the link changes,
  // every other byte of the file stays as it was.
  std::optional<std::string> text = LinkedSourceText();
  WriteFile(name, [&](rtl::TStream& s) {
    if (text) {
      s.Write(text->data(), text->size());
    } else {
      GetDocument().Save(s);
    }
  });
  if (text) FLoadedText = std::move(*text);
}

}  // namespace engine
