#include "program/ConversionRun.h"

#include <algorithm>
#include <cstdlib>

#include "engine/uMain.h"
#include "program/EventObj.h"
#include "rtl/Console.h"
#include "rtl/Format.h"
#include "rtl/Interrupt.h"
#include "rtl/Messages.h"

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
    if (*p < '0' || *p > '9' || count > 4096) return 0;
    count = count * 10 + (*p - '0');
  }
  return static_cast<int>(std::min(count, 4096L));
}

}  // namespace

int TRunObjects::Run(const TOptions& options) {
  engine::TGenerateHTML& generator = *objects_->Generator;
  TEventObj& sink = *objects_->EventObj;
  sink.BatchMode = options.BatchMode;
  using namespace std::placeholders;
  generator.OnFileProcessed = std::bind(&TEventObj::FileProcessed, &sink, _1, _2, _3, _4);
  generator.OnError = std::bind(&TEventObj::FileError, &sink, _1, _2, _3, _4, _5);
  generator.SetWorkerCount(WorkerCountFromEnvironment());
  rtl::InstallInterruptHandlers();
  generator.Execute(options.SourceMask, options.SchemaFile, options.OutputFolder, options.OutputExt,
                    options.AddLinkFlag);
  if (int signal = rtl::InterruptSignal()) return 128 + signal;
  rtl::WriteConsoleLine(rtl::Format(
      msg::SSummary, {generator.FileCount(), generator.SuccessCount(), generator.ErrorCount()}));
  return 0;
}

}  // namespace program
