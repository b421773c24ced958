// The stylesheet cache and the transformation of the loaded document.
#include "engine/ConverterState.h"
#include "engine/FileSteps.h"
#include "engine/OutputNaming.h"
#include "engine/uMain.h"
#include "rtl/Paths.h"
#include "rtl/SafeFiles.h"
#include "rtl/Streams.h"

namespace engine {

void TGenerateHTML::LoadStylesheet(const std::string& Path) {
  state_->stylesheets.Load(Path);
}

void TGenerateHTML::TransformToStream(rtl::TStream& Stream) {
  const ConverterState& state = *state_;
  const std::string path = FSchema.empty() ? std::string() : ResolveSchemaPath(FSourceFile, FSchema);
  // Within a run every stylesheet learns the run's pages; outside one, none.
  const bool inRun = state.converting;
  TransformDocument(state_->stylesheets, GetDocument(), FSchema, path, FAddLink,
                    inRun ? &state.pages : nullptr,
                    inRun ? MakeOutputFileName(FSourceFile, FExtension, FOutputDir) : std::string(),
                    Stream);
}

void TGenerateHTML::TransformToFile(const std::string& FileName, std::string& DestFile) {
  DestFile.clear();
  std::string name = FileName;
  if (name.empty() && !FSourceFile.empty() && !FExtension.empty()) {
    name = MakeOutputFileName(FSourceFile, FExtension, FOutputDir);
  }
  WritePage(name, FSchema.empty() ? std::string() : ResolveSchemaPath(FSourceFile, FSchema), {},
            [this](rtl::TStream& stream) { TransformToStream(stream); });
  DestFile = name;
}

void TGenerateHTML::WritePage(const std::string& name, const std::string& stylesheet,
                              const std::vector<std::string>& modules,
                              const std::function<void(rtl::TStream&)>& fill) {
  OutputGuard& guard = state_->guard;
  // Before anything is created: the page never replaces a file that the run
  // reads, nor a page that it wrote.
  guard.AddStylesheet(stylesheet);
  for (const std::string& module : modules) guard.AddStylesheet(module);
  guard.Check(name, FSourceFile);
  const std::string folder = rtl::FolderPart(name);
  if (guard.FirstWriteIn(folder)) rtl::RemoveStaleScratchFiles(folder);
  // The page is written under a temporary name and takes its own when
  // complete; on failure no stale page stays under that name.
  rtl::OutputFile file(name);
  try {
    fill(file.Stream());
    guard.Written(file.Commit(), FSourceFile);
  } catch (...) {
    file.Discard();
    throw;
  }
}

}  // namespace engine
