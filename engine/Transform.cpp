// The stylesheet cache and the transformation of the loaded document.
#include "engine/OutputNaming.h"
#include "engine/StylesheetLink.h"
#include "engine/uMain.h"
#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"
#include "rtl/SafeFiles.h"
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
    // Only a regular file is read: a device or FIFO would block the run.
    if (!rtl::IsRegularFile(path)) {
      throw rtl::Exception(rtl::Format(msg::SSchemaNotFound, {path}));
    }
    LoadStylesheet(path);
  }
  FProcessor->Reset();
  // Within a run every stylesheet learns the run's pages; outside one, none.
  if (FConverting) {
    FRunPages.Pass(*FProcessor, MakeOutputFileName(FSourceFile, FExtension, FOutputDir));
  } else {
    FProcessor->ClearParameters();
  }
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
  WritePage(name, FSchema.empty() ? std::string() : ResolveSchemaPath(FSourceFile, FSchema),
            [this](rtl::TStream& stream) { TransformToStream(stream); });
  DestFile = name;
}

void TGenerateHTML::WritePage(const std::string& name, const std::string& stylesheet,
                              const std::function<void(rtl::TStream&)>& fill) {
  // Before anything is created: the page never replaces a file that the run
  // reads, nor a page that it wrote.
  FOutputGuard.AddStylesheet(stylesheet);
  FOutputGuard.Check(name, FSourceFile);
  const std::string folder = rtl::FolderPart(name);
  if (FOutputGuard.FirstWriteIn(folder)) rtl::RemoveStaleScratchFiles(folder);
  // The page is written under a temporary name and takes its own when
  // complete; on failure no stale page stays under that name.
  rtl::OutputFile file(name);
  try {
    fill(file.Stream());
    FOutputGuard.Written(file.Commit(), FSourceFile);
  } catch (...) {
    file.Discard();
    throw;
  }
}

}  // namespace engine
