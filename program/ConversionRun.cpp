#include "program/ConversionRun.h"

#include "engine/uMain.h"
#include "program/EventObj.h"
#include "rtl/Console.h"
#include "rtl/Format.h"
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

void TRunObjects::Run(const TOptions& options) {
  engine::TGenerateHTML& generator = *objects_->Generator;
  TEventObj& sink = *objects_->EventObj;
  sink.BatchMode = options.BatchMode;
  using namespace std::placeholders;
  generator.OnFileProcessed = std::bind(&TEventObj::FileProcessed, &sink, _1, _2, _3, _4);
  generator.OnError = std::bind(&TEventObj::FileError, &sink, _1, _2, _3, _4, _5);
  generator.Execute(options.SourceMask, options.SchemaFile, options.OutputFolder, options.OutputExt,
                    options.AddLinkFlag);
  rtl::WriteConsoleLine(rtl::Format(
      msg::SSummary, {generator.FileCount(), generator.SuccessCount(), generator.ErrorCount()}));
}

}  // namespace program
