// One source file through the whole pipeline: prepared, then committed.
#include <new>

#include "engine/ConverterState.h"
#include "engine/uMain.h"
#include "rtl/Exceptions.h"
#include "rtl/Messages.h"
#include "rtl/Text.h"
#include "xmlsvc/XmlServices.h"

namespace engine {

bool TGenerateHTML::ProcessFile(const std::string& FileName, const fswalk::FileDetails&) {
  ConverterState& state = *state_;
  if (!state.converting) {
    // A file converted on its own follows the converter's fields as they
    // are now, and its stylesheet gets no run parameters.
    state.settings = SettingsFromFields(nullptr);
  }
  if (!state.step) state.step = std::make_unique<FileWorker>(state.settings, GetDocument(),
                                                             state.stylesheets);
  FileJob job;
  job.fileName = FileName;
  state.step->Prepare(job);
  return CommitFile(job);
}

RunSettings TGenerateHTML::SettingsFromFields(const RunPages* pages) const {
  // The one place where the run's stylesheet is trimmed for the files.
  return RunSettings{FSchemaOverride, rtl::TrimBlanks(FSchemaOverride), FOutputDir, FExtension,
                     FAddLink,        pages};
}

bool TGenerateHTML::CommitFile(FileJob& job) {
  ConverterState& state = *state_;
  return ReportFile(job.fileName, [&](std::string& destFile) {
    Updating([&] {
      // The name is used exactly as the walk delivers it: on POSIX a name
      // may end in blanks.
      Store(FSourceFile, job.fileName);
      state.loadedText.clear();
      state.loadedTextFile.clear();
      if (job.loadFailure) std::rethrow_exception(job.loadFailure);
      FSchema = job.href;
      if (!FSchemaOverride.empty()) SetSchema(FSchemaOverride);
    });
    if (job.linkFailure) std::rethrow_exception(job.linkFailure);
    if (state.settings.WritesLinks()) {
      if (job.rewriteSource) WriteWhole(job.fileName, job.sourceText);
      state.loadedText = std::move(job.sourceText);
      state.loadedTextFile = job.fileName;
    }
    if (job.outputName.empty()) {
      if (job.transformFailure) std::rethrow_exception(job.transformFailure);
      if (state.updateRun) state.updateRun->Record(job, job.rewriteSource);
      return;
    }
    WritePage(job.outputName, job.stylesheetPath, job.modules, [&](rtl::TStream& stream) {
      if (job.transformFailure) std::rethrow_exception(job.transformFailure);
      if (job.transformed) {
        job.page.CopyTo(stream);
      } else {
        // Made on this thread: straight into the page file.
        state.step->MakePage(job, stream);
      }
      // Decided in walk order, so that any number of workers agree: a file
      // that an earlier page replaced was read as it should not have been.
      state.guard.CheckReads(job.documentsRead);
    });
    state.guard.AddReads(job.documentsRead, job.fileName);
    // What the file gives to the run's own files, in walk order; an update
    // run keeps it in its parts file, and adds what the files to be made
    // need at the end.
    if (state.converting && job.contribution.made &&
        !(state.updateRun && state.updateRun->Keeping())) {
      const std::string page = state.pages.PagePath(job.outputName);
      if (RunPages::Listable(page)) state.output.Add(job.stylesheetPath, page, job.contribution);
    }
    destFile = job.outputName;
    // Before the file is reported: a run that ends after the report has
    // the record.
    if (state.updateRun) state.updateRun->Record(job, job.rewriteSource);
  });
}

bool TGenerateHTML::ReportFile(const std::string& FileName,
                               const std::function<void(std::string& destFile)>& steps) {
  std::string destFile;
  bool Continue = false;
  try {
    steps(destFile);
    Continue = true;
    ++FProcessedCount;
    DoFileProcessed(FileName, destFile, Continue);
  } catch (const rtl::Exception& e) {
    Continue = false;
    ++FProcessedCount;
    DoError(FileName, e.ClassName(), e.Message(), Continue);
  } catch (const std::bad_alloc&) {
    // Running out of memory on one file fails that file; the run goes on
    // with what the failed conversion released.
    const rtl::EOutOfMemory failure(msg::SOutOfMemory);
    Continue = false;
    ++FProcessedCount;
    DoError(FileName, failure.ClassName(), failure.Message(), Continue);
  }
  return Continue;
}

void TGenerateHTML::Updating(const std::function<void()>& change) {
  BeginUpdate();
  try {
    change();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

}  // namespace engine
