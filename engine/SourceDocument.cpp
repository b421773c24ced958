// Loading the source document from its file and writing it back.
#include "engine/SourceText.h"
#include "engine/StylesheetLink.h"
#include "engine/uMain.h"
#include "rtl/FileSystem.h"
#include "rtl/Paths.h"
#include "rtl/SafeFiles.h"
#include "rtl/Streams.h"

namespace engine {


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
  rtl::TMemoryStream text(ReadSourceText(name));
  LoadFromStream(text, name);
  if (KeepsLoadedText()) {
    FLoadedText = text.TakeData();
    FLoadedTextFile = name;
  }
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
  std::string text = LinkedSourceText(GetDocument(), FLoadedText, FSchema);
  // A file that already carries exactly this link is left untouched.
  if (text == FLoadedText) return;
  WriteWhole(name, text);
  FLoadedText = std::move(text);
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
