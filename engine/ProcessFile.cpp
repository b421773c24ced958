// One source file through the whole pipeline.
#include "engine/uMain.h"
#include <new>

#include "rtl/Exceptions.h"
#include "rtl/Messages.h"

namespace engine {

bool TGenerateHTML::ProcessFile(const std::string& FileName, const fswalk::FileDetails&) {
  return ReportFile(FileName, [&](std::string& destFile) {
    Updating([&] {
      // The name is used exactly as the walk delivers it: on POSIX a name
      // may end in blanks.
      Store(FSourceFile, FileName);
      LoadFromFile();
      if (!FSchemaOverride.empty()) SetSchema(FSchemaOverride);
    });
    if (FAddLink && !FSchemaOverride.empty()) SaveToFile();
    if (!FExtension.empty()) TransformToFile(std::string(), destFile);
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
