#include "program/ConversionRun.h"

#include <algorithm>
#include <cstdlib>

#include "BuildConfig.h"
#include "engine/uMain.h"
#include "program/EventObj.h"
#include "program/InterruptWatch.h"
#include "program/Progress.h"
#include "program/Terminal.h"
#include "rtl/Console.h"
#include "rtl/ConsoleSafeText.h"
#include "rtl/Format.h"
#include "rtl/Interrupt.h"
#include "rtl/Messages.h"
#include "xmlsvc/LibraryVersions.h"

namespace program {

struct TRunObjects::Objects {
  std::unique_ptr<engine::TGenerateHTML> Generator;
  std::unique_ptr<TEventObj> EventObj;
};

TRunObjects::TRunObjects() : objects_(std::make_unique<Objects>()) {
  objects_->Generator = std::make_unique<engine::TGenerateHTML>();
  objects_->EventObj = std::make_unique<TEventObj>();
}

TRunObjects::~TRunObjects() {
  objects_->EventObj.reset();
  objects_->Generator.reset();
}

namespace {

// VELTRANE_JOBS=N converts N files at once; unset or not a positive number,
// one per processor.
int WorkerCountFromEnvironment() {
  const char* value = std::getenv("VELTRANE_JOBS");
  if (!value || !*value) return 0;
  long count = 0;
  for (const char* p = value; *p; ++p) {
    // The bound is tested before each digit is added, so count never exceeds 4096 * 10 + 9 = 40969
    // and cannot overflow. A value such as 5000 passes the loop and is cut to 4096 below.
    if (*p < '0' || *p > '9' || count > 4096) return 0;
    count = count * 10 + (*p - '0');
  }
  return static_cast<int>(std::min(count, 4096L));
}

// The files that the progress line counts: an update run leaves out those
// that are up to date.
int FilesToConvert(const engine::TGenerateHTML& generator) {
  return generator.FileCount() - generator.LastUpdate().upToDate;
}

// What the state of update runs names as its maker: a state written by
// another program or library version is not trusted.
std::string BuildName() {
  const xmlsvc::LibraryVersions libraries = xmlsvc::RunningLibraryVersions();
  return std::string("veltrane ") + buildconfig::kVersion + " libxml2 " + libraries.libxml2 +
         " libxslt " + libraries.libxslt;
}

// The lines of an update run before the summary; in batch mode only the
// count of files left as they were.
void WriteUpdateLines(const engine::UpdateOutcome& outcome, bool batchMode) {
  if (!batchMode) {
    if (!outcome.fullRunReason.empty()) {
      rtl::WriteConsoleLine(
          rtl::ConsoleSafeText(rtl::Format(msg::SUpdateFullRun, {outcome.fullRunReason})));
    }
    if (!outcome.notSaved.empty()) {
      rtl::WriteConsoleLine(
          rtl::ConsoleSafeText(rtl::Format(msg::SStateNotSaved, {outcome.notSaved})));
    }
    for (const std::string& page : outcome.removed) {
      rtl::WriteConsoleLine(rtl::ConsoleSafeText(rtl::Format(msg::SRemoved, {page})));
    }
  }
  rtl::WriteConsoleLine(rtl::Format(msg::SUpToDate, {outcome.upToDate}));
}

}  // namespace

int TRunObjects::Run(const TOptions& options) {
  engine::TGenerateHTML& generator = *objects_->Generator;
  TEventObj& sink = *objects_->EventObj;
  sink.BatchMode = options.BatchMode;
  // Batch mode prints nothing until the summary; on a terminal a progress
  // line on standard error fills the wait.
  ProgressLine progress(options.BatchMode && StandardErrorIsTerminal());
  generator.OnFileProcessed = [&](engine::TGenerateHTML& sender, const std::string& source,
                                  const std::string& dest, bool& go) {
    sink.FileProcessed(sender, source, dest, go);
    progress.FileDone(FilesToConvert(sender));
  };
  generator.OnError = [&](engine::TGenerateHTML& sender, const std::string& file,
                          const std::string& className, const std::string& message, bool& go) {
    sink.FileError(sender, file, className, message, go);
    progress.FileDone(FilesToConvert(sender));
  };
  generator.OnNotice = [&](engine::TGenerateHTML& sender, const std::string& message) {
    sink.Notice(sender, message);
  };
  generator.SetWorkerCount(WorkerCountFromEnvironment());
  generator.SetUpdate(options.UpdateMode, BuildName());
  rtl::InstallInterruptHandlers();
  {
    InterruptWatch watch;
    generator.Execute(options.SourceMask, options.SchemaFile, options.OutputFolder,
                      options.OutputExt, options.AddLinkFlag);
  }
  progress.Erase();
  if (int signal = rtl::InterruptSignal()) return 128 + signal;
  if (options.UpdateMode) WriteUpdateLines(generator.LastUpdate(), options.BatchMode);
  rtl::WriteConsoleLine(rtl::Format(
      msg::SSummary, {generator.FileCount(), generator.SuccessCount(), generator.ErrorCount()}));
  return options.StrictMode && generator.ErrorCount() > 0 ? 2 : 0;
}

}  // namespace program
