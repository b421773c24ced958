// The batch run: every file that a folder and a mask name, counted first and
// then converted.
#include <algorithm>
#include <new>
#include <set>
#include <thread>

#include "engine/ConverterState.h"
#include "engine/OutputNaming.h"
#include "engine/ParallelRun.h"
#include "engine/StylesheetLink.h"
#include "engine/uMain.h"
#include "fswalk/WalkFiles.h"
#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Interrupt.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"
#include "rtl/Text.h"
#include "xmlsvc/XmlServices.h"

namespace engine {

namespace {

bool StopRequested() {
  return rtl::InterruptSignal() != 0;
}

}  // namespace

bool TGenerateHTML::CountFile(const std::string& FileName, const fswalk::FileDetails&) {
  ++FFileCount;
  state_->guard.AddSource(FileName);
  return true;
}

void TGenerateHTML::Execute(const std::string& Source, const std::string& Schema,
                            const std::string& OutputFolder, const std::string& Extension,
                            bool AddLink) {
  FFileCount = FProcessedCount = FErrorCount = FSuccessCount = 0;
  state_->guard.BeginRun();
  if (!OutputFolder.empty() && !rtl::DirectoryExists(OutputFolder)) {
    throw rtl::Exception(rtl::Format(msg::SNoFolder, {OutputFolder}));
  }
  rtl::FolderAndMask source = rtl::SplitFolderAndMask(Source);
  fswalk::WalkFiles(source.folder, source.mask, fswalk::faAnyFile,
                    [this](const std::string& name, const fswalk::FileDetails& details) {
                      return !StopRequested() && CountFile(name, details);
                    });
  if (FFileCount <= 0 || StopRequested()) return;
  FSchemaOverride = Schema;
  SetOutputDir(OutputFolder);
  if (!Extension.empty()) SetExtension(Extension);
  SetAddLink(AddLink);
  state_->pages.Build(state_->guard.Sources(), source.folder, FExtension, FOutputDir);
  state_->settings = SettingsFromFields(&state_->pages);
  ProtectRunStylesheets();
  state_->converting = true;
  try {
    ConvertAll();
  } catch (...) {
    state_->converting = false;
    throw;
  }
  state_->converting = false;
}

void TGenerateHTML::ProtectRunStylesheets() {
  const RunSettings& settings = state_->settings;
  if (!settings.MakesPages()) return;
  // The run's stylesheet, or each source's own link as its prolog names it;
  // a relative path is looked up from each source's folder.
  std::set<std::string> paths;
  if (!settings.schema.empty() && !IsRelativePath(settings.schema)) {
    paths.insert(ResolveSchemaPath(state_->guard.Sources().front(), settings.schema));
  } else {
    for (const std::string& source : state_->guard.Sources()) {
      const std::string href = settings.schema.empty()
                                   ? StylesheetHrefOf(xmlsvc::ReadPrologInstructions(source))
                                   : settings.schema;
      if (!href.empty()) paths.insert(ResolveSchemaPath(source, href));
    }
  }
  // The usual single stylesheet is compiled into the cache that converts
  // on this thread, so that it is compiled once; several go through a
  // cache of their own, which leaves the converter's as it was.
  StylesheetCache scratch;
  StylesheetCache& cache = paths.size() == 1 ? state_->stylesheets : scratch;
  for (const std::string& path : paths) {
    state_->guard.AddStylesheet(path);
    try {
      for (const std::string& module : cache.Get(path).Modules()) {
        state_->guard.AddStylesheet(module);
      }
    } catch (const rtl::Exception&) {
      // Each file that uses it fails with the reason.
    } catch (const std::bad_alloc&) {
    }
  }
}

void TGenerateHTML::ConvertAll() {
  // The files that the counting pass found, in its order: a file that is
  // gone by the time of its conversion fails as a missing file, so that
  // every counted file is accounted for.
  const std::vector<std::string>& files = state_->guard.Sources();
  int workers = state_->workerCount > 0 ? state_->workerCount
                                        : static_cast<int>(std::thread::hardware_concurrency());
  workers = std::min(workers, FFileCount);
  if (workers <= 1) {
    for (const std::string& name : files) {
      if (StopRequested() || !ProcessFile(name, fswalk::FileDetails(name))) return;
    }
    return;
  }
  ParallelRun run(
      workers,
      [this](rtl::BlockPool& pages) -> std::unique_ptr<FileStep> {
        return std::make_unique<FileWorker>(state_->settings, pages);
      },
      [this](FileJob& job) { return CommitFile(job); }, StopRequested);
  for (const std::string& name : files) {
    if (!run.Add(name)) return;
  }
  run.Finish();
}

}  // namespace engine
