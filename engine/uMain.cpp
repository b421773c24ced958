/*
 * Keeps the converter's settings, tells of their changes and counts the results of a run. The
 * setters clean their value where needed and pass it to Store, which calls Changed only for a real
 * difference. Between BeginUpdate and EndUpdate changes are only noted, and the last EndUpdate
 * reports them as one.
 */
#include "engine/uMain.h"

#include "engine/ConverterState.h"
#include "rtl/Text.h"
#include "xmlsvc/XmlServices.h"

namespace engine {

TGenerateHTML::TGenerateHTML() : FExtension("html"), state_(std::make_unique<ConverterState>()) {
  xmlsvc::InitializeXmlServices();
}

// An exception that left a destructor would end the program, so one from ClearStylesheet is caught
// here.
TGenerateHTML::~TGenerateHTML() {
  try {
    ClearStylesheet();
  } catch (...) {
    // Releasing the handles below frees the stylesheet all the same.
  }
  // The step works on the document: it goes first.
  state_->step.reset();
  FDocument.reset();
}

void TGenerateHTML::ClearStylesheet() {
  state_->stylesheets.Clear();
}

const std::string& TGenerateHTML::LoadedSchema() const {
  return state_->stylesheets.LoadedPath();
}

int TGenerateHTML::StylesheetLoadCount() const {
  return state_->stylesheets.LoadCount();
}

void TGenerateHTML::SetUpdate(bool on, std::string build) {
  state_->update = on;
  state_->build = std::move(build);
}

const UpdateOutcome& TGenerateHTML::LastUpdate() const {
  return state_->updateOutcome;
}

void TGenerateHTML::SetWorkerCount(int count) {
  state_->workerCount = count;
}

void TGenerateHTML::BeginUpdate() {
  ++FUpdateCount;
}

// Calls nest, and only the outermost one reports. A surplus call is ignored, so the count never
// goes below zero.
void TGenerateHTML::EndUpdate() {
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0 && FChangePending) Changed();
}

void TGenerateHTML::Changed() {
  FChangePending = true;
  if (FUpdateCount != 0) return;
  DoChange();
  // Cleared only once DoChange has returned: if it throws, the change stays pending.
  FChangePending = false;
}

void TGenerateHTML::DoChange() {}

template <class T>
void TGenerateHTML::Store(T& field, T value) {
  if (field == value) return;
  field = std::move(value);
  Changed();
}

// Other sources of the converter store through these.
template void TGenerateHTML::Store(std::string&, std::string);
template void TGenerateHTML::Store(bool&, bool);

void TGenerateHTML::SetSchema(std::string_view Value) {
  Store(FSchema, rtl::TrimBlanks(Value));
}

void TGenerateHTML::SetOutputDir(std::string_view Value) {
  Store(FOutputDir, rtl::TrimBlanks(Value));
}

void TGenerateHTML::SetSourceFile(std::string_view Value) {
  Store(FSourceFile, rtl::TrimBlanks(Value));
}

void TGenerateHTML::SetExtension(std::string_view Value) {
  std::string ext = rtl::TrimBlanks(Value);
  // Drops every leading dot: ".htm" becomes "htm", and a value of dots alone becomes empty.
  ext.erase(
      0, ext.find_first_not_of('.') == std::string::npos ? ext.size() : ext.find_first_not_of('.'));
  Store(FExtension, std::move(ext));
}

void TGenerateHTML::SetAddLink(bool Value) {
  Store(FAddLink, Value);
}

void TGenerateHTML::DoFileProcessed(const std::string& SourceFile, const std::string& DestFile,
                                    bool& Continue) {
  // Counted before the event, so the handler sees a total that includes this file. Without a
  // handler, Continue stays as the caller set it.
  ++FSuccessCount;
  if (OnFileProcessed) OnFileProcessed(*this, SourceFile, DestFile, Continue);
}

void TGenerateHTML::DoError(const std::string& FileName, const std::string& ClassName,
                            const std::string& Message, bool& Continue) {
  ++FErrorCount;
  if (OnError) OnError(*this, FileName, ClassName, Message, Continue);
}

void TGenerateHTML::DoNotice(const std::string& Message) {
  if (OnNotice) OnNotice(*this, Message);
}

}  // namespace engine
