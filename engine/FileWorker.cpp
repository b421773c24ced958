#include "engine/FileWorker.h"

#include "engine/OutputNaming.h"
#include "engine/SourceText.h"
#include "engine/StylesheetLink.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/SafeFiles.h"
#include "rtl/Streams.h"
#include "rtl/Text.h"

namespace engine {

FileWorker::FileWorker(const RunSettings& settings, rtl::BlockPool& pages)
    : settings_(settings), pagePool_(pages) {}

FileWorker::~FileWorker() = default;

void FileWorker::Prepare(PreparedFile& file) noexcept {
  std::string loadedText;
  try {
    Load(file, loadedText);
  } catch (...) {
    file.loadFailure = std::current_exception();
    return;
  }
  const std::string schema =
      settings_.schemaOverride.empty() ? file.href : rtl::TrimBlanks(settings_.schemaOverride);
  if (settings_.addLink && !settings_.schemaOverride.empty()) {
    try {
      file.sourceText = LinkedSourceText(*document_, loadedText, schema);
      file.rewriteSource = file.sourceText != loadedText;
    } catch (...) {
      file.linkFailure = std::current_exception();
      return;
    }
  }
  if (settings_.extension.empty()) return;
  file.outputName = MakeOutputFileName(file.fileName, settings_.extension, settings_.outputDir);
  try {
    Transform(file, schema);
  } catch (...) {
    file.transformFailure = std::current_exception();
    file.page.Clear();
  }
}

void FileWorker::Load(PreparedFile& file, std::string& loadedText) {
  if (!document_) {
    document_ = xmlsvc::XmlDocument::Create();
    document_->SetAsync(false);
  }
  loadedText = ReadSourceText(file.fileName);
  rtl::TMemoryStream text(std::move(loadedText));
  document_->Load(text, file.fileName);
  xmlsvc::XmlNode unusedNode;
  FindStylesheetLink(*document_, file.href, unusedNode);
  loadedText = text.TakeData();
}

void FileWorker::Transform(PreparedFile& file, const std::string& schema) {
  if (!schema.empty()) file.stylesheetPath = ResolveSchemaPath(file.fileName, schema);
  if (schema.empty()) throw rtl::Exception(msg::SNoSchema);
  if (settings_.addLink) SetStylesheetLink(*document_, schema);
  xmlsvc::XslProcessor& processor = Stylesheet(file.stylesheetPath);
  file.page = rtl::BlockStream(pagePool_);
  processor.Reset();
  if (settings_.pages) settings_.pages->Pass(processor, file.outputName);
  processor.SetInput(*document_);
  processor.SetOutput(file.page);
  processor.Transform();
}

xmlsvc::XslProcessor& FileWorker::Stylesheet(const std::string& path) {
  if (processor_ && path == loadedPath_) return *processor_;
  loadedPath_.clear();
  processor_.reset();
  template_.reset();
  stylesheetDoc_.reset();
  // Only a regular file is read: a device or FIFO would block the worker.
  if (!rtl::IsRegularFile(path)) throw rtl::Exception(rtl::Format(msg::SSchemaNotFound, {path}));
  stylesheetDoc_ = xmlsvc::XmlDocument::Create();
  stylesheetDoc_->SetAsync(false);
  {
    rtl::TFileStream stream(path, rtl::FileMode::OpenRead);
    stylesheetDoc_->Load(stream, path);
  }
  template_ = xmlsvc::XslTemplate::Create();
  template_->SetStylesheet(stylesheetDoc_.get());
  processor_ = template_->CreateProcessor();
  loadedPath_ = path;
  return *processor_;
}

}  // namespace engine
