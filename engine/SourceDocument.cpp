// Loading the source document from its file and writing it back.
#include "engine/ConverterState.h"
#include "engine/FileSteps.h"
#include "engine/SourceText.h"
#include "engine/StylesheetLink.h"
#include "engine/uMain.h"
#include "rtl/FileSystem.h"
#include "rtl/Paths.h"
#include "rtl/SafeFiles.h"
#include "rtl/Streams.h"
#include "xmlsvc/XmlServices.h"

namespace engine {

void TGenerateHTML::CreateDocument(std::unique_ptr<xmlsvc::XmlDocument>& Doc) {
  if (!Doc) {
    Doc = xmlsvc::XmlDocument::Create();
    // One document serves every file of a run.
    Doc->UseArena();
  }
  Doc->SetAsync(false);
}

xmlsvc::XmlDocument& TGenerateHTML::GetDocument() {
  if (!FDocument) CreateDocument(FDocument);
  return *FDocument;
}

void TGenerateHTML::LoadFromStream(rtl::TStream& Stream, const std::string& BaseUrl) {
  state_->loadedText.clear();
  state_->loadedTextFile.clear();
  LoadSource(GetDocument(), Stream, BaseUrl, FSchema);
}

void TGenerateHTML::SaveToStream(rtl::TStream& Stream) {
  if (FAddLink) SetStylesheetLink(GetDocument(), FSchema);
  GetDocument().Save(Stream);
}

void TGenerateHTML::LoadFromFile(const std::string& FileName) {
  const std::string name = FileName.empty() ? FSourceFile : FileName;
  state_->loadedText.clear();
  state_->loadedTextFile.clear();
  std::string text = LoadSourceFile(GetDocument(), name, FSchema);
  state_->loadedText = std::move(text);
  state_->loadedTextFile = name;
}

void TGenerateHTML::SaveToFile(const std::string& FileName) {
  ConverterState& state = *state_;
  const std::string name = FileName.empty() ? FSourceFile : FileName;
  if (!FAddLink || state.loadedTextFile.empty() || name != state.loadedTextFile) {
    rtl::TMemoryStream text;
    SaveToStream(text);
    WriteWhole(name, text.Data());
    return;
  }
  // Writing the link back into the file just loaded: only the link changes,
  // every other byte of the file stays as it was.
  std::string text = LinkedSourceText(GetDocument(), state.loadedText, FSchema);
  // A file that already carries exactly this link is left untouched.
  if (text == state.loadedText) return;
  WriteWhole(name, text);
  state.loadedText = std::move(text);
}

void TGenerateHTML::WriteWhole(const std::string& name, const std::string& content) {
  if (!rtl::FileExists(name)) {
    rtl::TFileStream file(name, rtl::FileMode::Create);
    file.Write(content.data(), content.size());
    return;
  }
  const std::string folder = rtl::FolderPart(name);
  if (state_->guard.FirstWriteIn(folder)) rtl::RemoveStaleScratchFiles(folder);
  rtl::RewriteFile(name, content);
}

}  // namespace engine
