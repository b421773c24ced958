// The batch run: every file that a folder and a mask name, counted first and
// then converted.
#include <algorithm>
#include <functional>
#include <thread>

#include "engine/ParallelRun.h"
#include "engine/uMain.h"
#include "fswalk/WalkFiles.h"
#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Interrupt.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"

namespace engine {

bool TGenerateHTML::CountFile(const std::string& FileName, const fswalk::FileDetails&) {
  ++FFileCount;
  FOutputGuard.AddSource(FileName);
  return true;
}

void TGenerateHTML::Execute(const std::string& Source, const std::string& Schema,
                            const std::string& OutputFolder, const std::string& Extension,
                            bool AddLink) {
  FFileCount = FProcessedCount = FErrorCount = FSuccessCount = 0;
  FOutputGuard.BeginRun();
  if (!OutputFolder.empty() && !rtl::DirectoryExists(OutputFolder)) {
    throw rtl::Exception(rtl::Format(msg::SNoFolder, {OutputFolder}));
  }
  rtl::FolderAndMask source = rtl::SplitFolderAndMask(Source);
  fswalk::WalkFiles(source.folder, source.mask, fswalk::faAnyFile,
                    [this](const std::string& name, const fswalk::FileDetails& details) {
                      return rtl::InterruptSignal() == 0 && CountFile(name, details);
                    });
  if (FFileCount <= 0 || rtl::InterruptSignal() != 0) return;
  FSchemaOverride = Schema;
  SetOutputDir(OutputFolder);
  if (!Extension.empty()) SetExtension(Extension);
  SetAddLink(AddLink);
  FRunPages.Build(FOutputGuard.Sources(), source.folder, FExtension, FOutputDir);
  FConverting = true;
  try {
    ConvertAll(source.folder, source.mask);
  } catch (...) {
    FConverting = false;
    throw;
  }
  FConverting = false;
}

void TGenerateHTML::ConvertAll(const std::string& folder, const std::string& mask) {
  auto notInterrupted = [] { return rtl::InterruptSignal() == 0; };
  int workers = FWorkerCount > 0 ? FWorkerCount
                                 : static_cast<int>(std::thread::hardware_concurrency());
  workers = std::min(workers, FFileCount);
  if (workers <= 1) {
    fswalk::WalkFiles(folder, mask, fswalk::faAnyFile,
                      [&](const std::string& name, const fswalk::FileDetails& details) {
                        if (!FOutputGuard.Counted(name)) return true;
                        return notInterrupted() && ProcessFile(name, details);
                      });
    return;
  }
  const RunSettings settings{FSchemaOverride, FOutputDir, FExtension, FAddLink, &FRunPages};
  ParallelRun run(workers, settings, [this](PreparedFile& file) { return CommitFile(file); });
  const bool walked = fswalk::WalkFiles(
      folder, mask, fswalk::faAnyFile, [&](const std::string& name, const fswalk::FileDetails&) {
        if (!FOutputGuard.Counted(name)) return true;
        return notInterrupted() && run.Add(name);
      });
  if (walked) run.Finish(notInterrupted);
}

bool TGenerateHTML::CommitFile(PreparedFile& file) {
  // The same steps, checks and events as ProcessFile, with the work that
  // needs no order already done.
  return ReportFile(file.fileName, [&](std::string& destFile) {
    Updating([&] {
      Store(FSourceFile, file.fileName);
      if (file.loadFailure) std::rethrow_exception(file.loadFailure);
      FSchema = file.href;
      if (!FSchemaOverride.empty()) SetSchema(FSchemaOverride);
    });
    if (file.linkFailure) std::rethrow_exception(file.linkFailure);
    if (file.rewriteSource) WriteWhole(file.fileName, file.sourceText);
    if (file.outputName.empty()) return;
    WritePage(file.outputName, file.stylesheetPath, [&](rtl::TStream& stream) {
      if (file.transformFailure) std::rethrow_exception(file.transformFailure);
      file.page.CopyTo(stream);
    });
    destFile = file.outputName;
  });
}

}  // namespace engine
