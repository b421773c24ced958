// Loading the source document from its file and writing it back.
#include "engine/LinkSplice.h"
#include "engine/StylesheetLink.h"
#include "engine/uMain.h"
#include "rtl/FileSystem.h"
#include "rtl/Paths.h"
#include "rtl/SafeFiles.h"
#include "rtl/Streams.h"

namespace engine {

namespace {

// Reads a file in one piece of its known size (and on, should it have grown
// meanwhile).
std::string ReadWholeFile(const std::string& name) {
  rtl::TFileStream file(name, rtl::FileMode::OpenRead);
  std::string text(static_cast<std::size_t>(file.Size()), '\0');
  std::size_t length = 0;
  for (;;) {
    if (length == text.size()) text.resize(text.size() + 65536);
    std::size_t n = file.Read(text.data() + length, text.size() - length);
    if (n == 0) break;
    length += n;
  }
  text.resize(length);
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
  if (KeepsLoadedText()) {
    FLoadedText = text.TakeData();
    FLoadedTextFile = name;
  }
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

void TGenerateHTML::SaveToFile(const std::string& FileName) {
  const std::string name = FileName.empty() ? FSourceFile : FileName;
  if (!FAddLink || FLoadedTextFile.empty() || name != FLoadedTextFile) {
    rtl::TMemoryStream text;
    SaveToStream(text);
    WriteWhole(name, text.Data());
    return;
  }
  // Writing the link back into the file just loaded: only the link changes,
  // every other byte of the file stays as it was.
  std::optional<std::string> text = LinkedSourceText();
  if (!text) {
    rtl::TMemoryStream saved;
    GetDocument().Save(saved);
    text = saved.TakeData();
  }
  // A file that already carries exactly this link is left untouched.
  if (*text == FLoadedText) return;
  WriteWhole(name, *text);
  FLoadedText = std::move(*text);
}

void TGenerateHTML::WriteWhole(const std::string& name, const std::string& content) {
  if (!rtl::FileExists(name)) {
    rtl::TFileStream file(name, rtl::FileMode::Create);
    file.Write(content.data(), content.size());
    return;
  }
  const std::string folder = rtl::FolderPart(name);
  if (FOutputGuard.FirstWriteIn(folder)) rtl::RemoveStaleScratchFiles(folder);
  rtl::RewriteFile(name, content);
}

}  // namespace engine
