// The stylesheet cache and the transformation of the loaded document.
#include "engine/OutputNaming.h"
#include "engine/StylesheetLink.h"
#include "engine/uMain.h"
#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Streams.h"

namespace engine {

void TGenerateHTML::LoadStylesheet(const std::string& Path) {
  ClearStylesheet();
  CreateDocument(FStylesheetDoc);
  {
    rtl::TFileStream file(Path, rtl::FileMode::OpenRead);
    FStylesheetDoc->Load(file, Path);
  }
  FTemplate = xmlsvc::XslTemplate::Create();
  FTemplate->SetStylesheet(FStylesheetDoc.get());
  FProcessor = FTemplate->CreateProcessor();
  ++FStylesheetLoadCount;
  FLoadedSchema = Path;
}

void TGenerateHTML::TransformToStream(rtl::TStream& Stream) {
  if (FSchema.empty()) throw rtl::Exception(msg::SNoSchema);
  if (FAddLink) SetStylesheetLink(GetDocument(), FSchema);
  std::string path = ResolveSchemaPath(FSourceFile, FSchema);
  if (path != FLoadedSchema || !FStylesheetDoc) {
    if (!rtl::FileExists(path)) throw rtl::Exception(rtl::Format(msg::SSchemaNotFound, {path}));
    LoadStylesheet(path);
  }
  FProcessor->Reset();
  FProcessor->SetInput(GetDocument());
  FProcessor->SetOutput(Stream);
  FProcessor->Transform();
}

void TGenerateHTML::TransformToFile(const std::string& FileName, std::string& DestFile) {
  DestFile.clear();
  std::string name = FileName;
  if (name.empty() && !FSourceFile.empty() && !FExtension.empty()) {
    name = MakeOutputFileName(FSourceFile, FExtension, FOutputDir);
  }
  // The output never replaces the document it is made from. (An output file
  // that does not exist yet cannot be the source, which does.)
  if (rtl::SameExistingFile(name, FSourceFile)) {
    throw rtl::Exception(rtl::Format(msg::SOutputIsSource, {name}));
  }
  // Only a file that this call opened is removed on failure: a file that
  // another program holds, or that could not be created, stays as it was.
  std::unique_ptr<rtl::TFileStream> file =
      std::make_unique<rtl::TFileStream>(name, rtl::FileMode::Create);
  try {
    TransformToStream(*file);
    file.reset();
  } catch (...) {
    file.reset();
    rtl::DeleteFileQuietly(name);
    throw;
  }
  DestFile = name;
}

}  // namespace engine
