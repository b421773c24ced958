// One source file through the whole pipeline.
#include "engine/uMain.h"
#include "rtl/Exceptions.h"

namespace engine {

bool TGenerateHTML::ProcessFile(const std::string& FileName, const fswalk::FileDetails&) {
  std::string destFile;
  bool Continue = false;
  try {
    BeginUpdate();
    try {
      SetSourceFile(FileName);
      LoadFromFile();
      if (!FSchemaOverride.empty()) SetSchema(FSchemaOverride);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    if (FAddLink && !FSchemaOverride.empty()) SaveToFile();
    if (!FExtension.empty()) TransformToFile(std::string(), destFile);
    Continue = true;
    ++FProcessedCount;
    DoFileProcessed(FileName, destFile, Continue);
  } catch (const rtl::Exception& e) {
    Continue = false;
    ++FProcessedCount;
    DoError(FileName, e.ClassName(), e.Message(), Continue);
  }
  return Continue;
}

}  // namespace engine
