#include "program/EventObj.h"

#include "rtl/Console.h"
#include "rtl/ConsoleSafeText.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"

namespace program {

namespace {

// Names, hrefs and messages come from the files and the libraries; their
// control characters never reach the terminal.
void WriteVariableLine(std::string_view text) {
  rtl::WriteConsoleLine(rtl::ConsoleSafeText(text));
}

// Writes `header` and `folder` when `folder` differs from the one written
// last.
void AnnounceFolder(const char* header, const std::string& folder, std::string& last) {
  if (folder == last) return;
  rtl::WriteConsoleLine(header);
  last = folder;
  WriteVariableLine(folder);
}

}  // namespace

void TEventObj::FileProcessed(engine::TGenerateHTML& Sender, const std::string& SourceFile,
                              const std::string& DestFile, bool&) {
  if (BatchMode) return;
  AnnounceFolder(msg::SSourceHeader, rtl::FolderPart(SourceFile), LastSourceDir);
  if (!Sender.OutputDir().empty()) {
    AnnounceFolder(msg::SDestinationHeader, rtl::FolderPart(DestFile), LastDestDir);
  }
  WriteVariableLine(rtl::NamePart(SourceFile) + " -> " + rtl::NamePart(DestFile));
}

void TEventObj::FileError(engine::TGenerateHTML&, const std::string& FileName,
                          const std::string& ClassName, const std::string& Message,
                          bool& Continue) {
  if (!BatchMode) {
    WriteVariableLine(FileName);
    std::string classLine = "  " + rtl::ConsoleSafeText(ClassName) + ":";
    if (classLine.size() < 10) classLine.resize(10, ' ');
    WriteVariableLine(classLine + " " + Message);
  }
  Continue = true;
}

void TEventObj::Notice(engine::TGenerateHTML&, const std::string& Message) {
  if (!BatchMode) WriteVariableLine(Message);
}

}  // namespace program
