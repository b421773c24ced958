// Loading the source document from its file and writing it back.
#include "engine/StylesheetLink.h"
#include "engine/uMain.h"
#include "rtl/FileSystem.h"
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
  GetDocument().Load(Stream, BaseUrl);
  xmlsvc::XmlNode unusedNode;
  FindStylesheetLink(GetDocument(), FSchema, unusedNode);
}

void TGenerateHTML::SaveToStream(rtl::TStream& Stream) {
  if (FAddLink) SetStylesheetLink(GetDocument(), FSchema);
  GetDocument().Save(Stream);
}

void TGenerateHTML::LoadFromFile(const std::string& FileName) {
  const std::string& name = FileName.empty() ? FSourceFile : FileName;
  rtl::TFileStream file(name, rtl::FileMode::OpenRead);
  LoadFromStream(file, name);
}

void TGenerateHTML::SaveToFile(const std::string& FileName) {
  const std::string& name = FileName.empty() ? FSourceFile : FileName;
  if (!rtl::FileExists(name)) {
    rtl::TFileStream file(name, rtl::FileMode::Create);
    SaveToStream(file);
    return;
  }
  // An existing file keeps its content until the new text is complete.
  rtl::TReplacementFile file(name);
  SaveToStream(file.Stream());
  file.Commit();
}

}  // namespace engine
