// The batch run: every file that a folder and a mask name, counted first and
// then converted.
#include <algorithm>
#include <new>
#include <optional>
#include <set>
#include <thread>
#include <unordered_set>

#include "engine/ConverterState.h"
#include "engine/OutputNaming.h"
#include "engine/ParallelCheck.h"
#include "engine/ParallelRun.h"
#include "engine/RunPages.h"
#include "engine/StylesheetLink.h"
#include "engine/uMain.h"
#include "fswalk/Mask.h"
#include "fswalk/WalkFiles.h"
#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Interrupt.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"
#include "rtl/SafeFiles.h"
#include "rtl/ScratchName.h"
#include "rtl/Text.h"
#include "xmlsvc/XmlServices.h"

namespace engine {

namespace {

// True when a walk from `folder` with `mask` could report `name`: it lies
// below the folder, with no step up on the way, and its name matches.
bool CouldBeWalked(const std::string& name, const std::string& folder, const fswalk::Mask& mask) {
  std::string_view rest = name;
  if (!folder.empty()) {
    const std::string prefix = rtl::IncludeTrailingDelimiter(folder);
    if (!rest.starts_with(prefix)) return false;
    rest.remove_prefix(prefix.size());
  } else if (!rest.empty() && (rtl::IsPathDelimiter(rest.front()) ||
                               rest.find(':') != std::string_view::npos)) {
    return false;
  }
  std::size_t step = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !rtl::IsPathDelimiter(rest[i])) continue;
    if (rest.substr(step, i - step) == "..") return false;
    step = i + 1;
  }
  return mask.Matches(rtl::NamePart(name));
}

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
  state_->updateOutcome = UpdateOutcome();
  if (!OutputFolder.empty() && !rtl::DirectoryExists(OutputFolder)) {
    throw rtl::Exception(rtl::Format(msg::SNoFolder, {OutputFolder}));
  }
  rtl::FolderAndMask source = rtl::SplitFolderAndMask(Source);
  fswalk::WalkFiles(source.folder, source.mask, fswalk::faAnyFile,
                    [this](const std::string& name, const fswalk::FileDetails& details) {
                      return !StopRequested() && CountFile(name, details);
                    });
  // An update run over a tree where nothing matches any more still
  // removes the pages of the sources that are gone.
  if ((FFileCount <= 0 && !state_->update) || StopRequested()) return;
  FSchemaOverride = Schema;
  SetOutputDir(OutputFolder);
  if (!Extension.empty()) SetExtension(Extension);
  SetAddLink(AddLink);
  state_->settings = SettingsFromFields(&state_->pages);
  LoadUpdate(source.folder, source.mask);
  state_->pages.Build(ListedSources(), source.folder, FExtension, FOutputDir);
  state_->settings.stampsSources = state_->update;
  StartUpdate(source.folder, source.mask);
  ProtectRunStylesheets();
  state_->output.Clear();
  state_->converting = true;
  try {
    ConvertAll();
    UpdateRun* update = state_->updateRun.get();
    if (StopRequested()) {
    } else if (update && update->Keeping()) {
      // Only the run files whose contributions changed, or that are gone
      // or edited, are made again.
      RunFilesPlan plan;
      bool damaged = false;
      const bool write = update->PlanRunFiles(state_->guard.Sources(), state_->pages,
                                              state_->output, plan, damaged);
      if (damaged) {
        DoNotice(rtl::Format(msg::SRunFileFailed,
                             {update->PartsFile(), rtl::Format(msg::SStateDamaged, {update->PartsFile()})}));
        update->Forget();
      } else if (!write) {
        update->RecordRunFiles(plan);
      } else if (WriteRunFiles(&plan)) {
        for (std::string& path : update->RemoveVanishedRunFiles(plan, state_->pages.RootFolder())) {
          state_->updateOutcome.removed.push_back(std::move(path));
        }
        update->RecordRunFiles(plan);
      }
    } else {
      WriteRunFiles();
    }
  } catch (...) {
    state_->converting = false;
    state_->updateRun.reset();
    state_->output.Clear();
    throw;
  }
  state_->converting = false;
  state_->output.Clear();
  if (state_->updateRun) state_->updateOutcome.notSaved = state_->updateRun->NotSaved();
  state_->updateRun.reset();
}

void TGenerateHTML::LoadUpdate(const std::string& folder, const std::string& mask) {
  ConverterState& state = *state_;
  state.updateRun.reset();
  if (!state.update) return;
  const RunSettings& settings = state.settings;
  // The pages depend on these as a whole: with any of them changed, no
  // record is trusted and no page removed.
  std::string keys;
  for (const std::string& key : {settings.schemaOverride, settings.outputDir, settings.extension,
                                 std::string(settings.addLink ? "l" : ""), folder, mask}) {
    keys += std::to_string(key.size()) + ':' + key;
  }
  const std::string location = settings.outputDir.empty() ? folder : settings.outputDir;
  state.updateRun = std::make_unique<UpdateRun>(
      rtl::IncludeTrailingDelimiter(location) + rtl::kStateFileName, StateHead{state.build, keys});
  state.updateRun->Load();
}

void TGenerateHTML::StartUpdate(const std::string& folder, const std::string& mask) {
  ConverterState& state = *state_;
  if (!state.updateRun) return;
  const RunSettings& settings = state.settings;
  std::unique_ptr<UpdateRun> run = std::move(state.updateRun);
  const auto pageOf = [&settings](const std::string& source) {
    return settings.MakesPages()
               ? MakeOutputFileName(source, settings.extension, settings.outputDir)
               : std::string();
  };
  run->Start(state.guard.Sources(), state.pages.ListHash(), pageOf);
  UpdateOutcome& outcome = state.updateOutcome;
  outcome.fullRunReason = run->Reason();
  outcome.upToDate = run->UpToDateCount();
  std::unordered_set<std::string> pages;
  bool pagesMade = false;
  // The state file is data in the output folder, which others may write: a
  // page goes only when its record names a source that this walk could
  // report, and the page that this run makes from that source.
  const fswalk::Mask sourceMask(mask.empty() ? std::string("*.*") : mask);
  outcome.removed = run->RemoveVanished([&](const std::string& source, const std::string& page) {
    if (!pagesMade) {
      for (const std::string& name : state.guard.Sources()) pages.insert(pageOf(name));
      pagesMade = true;
    }
    return !pages.contains(page) && page == pageOf(source) &&
           CouldBeWalked(source, folder, sourceMask);
  });
  outcome.notSaved = run->NotSaved();
  run->Protect(state.guard);
  // Up-to-date files count as processed correctly, without a line each.
  FProcessedCount += outcome.upToDate;
  FSuccessCount += outcome.upToDate;
  state.updateRun = std::move(run);
}

std::vector<std::string> TGenerateHTML::ListedSources() {
  const RunSettings& settings = state_->settings;
  const std::vector<std::string>& sources = state_->guard.Sources();
  if (!settings.MakesPages() || sources.empty() || StopRequested()) return sources;
  // The run's stylesheet as the first source sees it: when it takes no
  // page list, no source is read ahead.
  const std::string& first = sources.front();
  const std::string href = settings.schema.empty()
                               ? StylesheetHrefOf(xmlsvc::ReadPrologInstructions(first))
                               : settings.schema;
  if (href.empty()) return sources;
  std::string stylesheet;
  std::vector<std::string> modules;
  try {
    stylesheet = ResolveSchemaPath(first, href);
    xmlsvc::XslProcessor& processor = state_->stylesheets.Get(stylesheet);
    if (!processor.TakesParameter(kPagesParameter) && !processor.TakesParameter(kPageParameter) &&
        !processor.DeclaresNamespace(kRunNamespace)) {
      return sources;
    }
    modules = processor.Modules();
  } catch (const rtl::Exception&) {
    return sources;  // each file fails with the reason
  } catch (const std::bad_alloc&) {
    return sources;
  }
  // A source that does not load gets no page, and neither does one whose
  // page would replace a file that the run reads: the list leaves them out,
  // so that no page links to them. Checked as streams, spread over the
  // workers; an update run reads only the sources that changed since they
  // last loaded.
  const UpdateRun* update = state_->updateRun.get();
  const int workers = state_->workerCount > 0
                          ? state_->workerCount
                          : static_cast<int>(std::thread::hardware_concurrency());
  std::vector<std::optional<rtl::FileId>> pageIds(sources.size());
  std::vector<Stamp> stamps(update ? sources.size() : 0);
  std::vector<char> kept = CheckInParallel(sources.size(), workers, [&](std::size_t i) {
    if (StopRequested()) return true;
    pageIds[i] = rtl::GetFileId(MakeOutputFileName(sources[i], settings.extension, settings.outputDir));
    if (update) {
      stamps[i] = rtl::StampOf(sources[i]);
      if (update->LoadedBefore(sources[i], stamps[i])) return true;
    }
    return xmlsvc::IsWellFormedFile(sources[i]);
  });
  std::unordered_set<rtl::FileId, rtl::FileIdHash> read;
  bool readMade = false;
  std::vector<std::string> listed;
  listed.reserve(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (kept[i] && pageIds[i]) {
      // Only pages that exist already can be a file the run reads.
      if (!readMade) {
        for (std::size_t k = 0; k < sources.size(); ++k) {
          if (k < stamps.size() && stamps[k]) {
            read.insert(rtl::FileId{stamps[k]->volume, stamps[k]->file});
          } else if (auto id = rtl::GetFileId(sources[k])) {
            read.insert(*id);
          }
        }
        for (const std::string& path : modules) {
          if (auto id = rtl::GetFileId(path)) read.insert(*id);
        }
        if (auto id = rtl::GetFileId(stylesheet)) read.insert(*id);
        readMade = true;
      }
      if (read.contains(*pageIds[i])) kept[i] = 0;
    }
    if (kept[i]) listed.push_back(sources[i]);
  }
  if (update) state_->updateRun->KeepSourceStamps(std::move(stamps));
  return listed;
}

void TGenerateHTML::ProtectRunStylesheets() {
  const RunSettings& settings = state_->settings;
  if (!settings.MakesPages()) return;
  // The stylesheets of up-to-date files are protected from their records;
  // when no file is converted, none is compiled.
  const UpdateRun* update = state_->updateRun.get();
  const std::vector<std::string>& sources = state_->guard.Sources();
  if (update && static_cast<std::size_t>(update->UpToDateCount()) == sources.size()) return;
  // The run's stylesheet, or each source's own link as its prolog names it;
  // a relative path is looked up from each source's folder.
  std::set<std::string> paths;
  if (!settings.schema.empty() && !IsRelativePath(settings.schema)) {
    paths.insert(ResolveSchemaPath(sources.front(), settings.schema));
  } else {
    for (std::size_t i = 0; i < sources.size(); ++i) {
      if (update && update->UpToDate(i)) continue;
      const std::string& source = sources[i];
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
  // An update run leaves out the files that are up to date.
  const UpdateRun* update = state_->updateRun.get();
  const auto upToDate = [update](std::size_t index) { return update && update->UpToDate(index); };
  int workers = state_->workerCount > 0 ? state_->workerCount
                                        : static_cast<int>(std::thread::hardware_concurrency());
  workers = std::min(workers, FFileCount - (update ? update->UpToDateCount() : 0));
  if (workers <= 1) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (upToDate(i)) continue;
      if (StopRequested() || !ProcessFile(files[i], fswalk::FileDetails(files[i]))) return;
    }
    return;
  }
  ParallelRun run(
      workers,
      [this](rtl::BlockPool& pages) -> std::unique_ptr<FileStep> {
        return std::make_unique<FileWorker>(state_->settings, pages);
      },
      [this](FileJob& job) { return CommitFile(job); }, StopRequested);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!upToDate(i) && !run.Add(files[i])) return;
  }
  run.Finish();
}

}  // namespace engine
