// The batch run: every file that a folder and a mask name, counted first and
// then converted.
#include <functional>

#include "engine/uMain.h"
#include "fswalk/WalkFiles.h"
#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"

namespace engine {

bool TGenerateHTML::CountFile(const std::string& FileName, const fswalk::FileDetails&) {
  ++FFileCount;
  FOutputGuard.AddSource(FileName);
  return true;
}

void TGenerateHTML::Execute(const std::string& Source, const std::string& Schema,
                            const std::string& OutputFolder, const std::string& Extension,
                            bool AddLink) {
  FFileCount = FProcessedCount = FErrorCount = FSuccessCount = 0;
  FOutputGuard.BeginRun();
  if (!OutputFolder.empty() && !rtl::DirectoryExists(OutputFolder)) {
    throw rtl::Exception(rtl::Format(msg::SNoFolder, {OutputFolder}));
  }
  rtl::FolderAndMask source = rtl::SplitFolderAndMask(Source);
  using namespace std::placeholders;
  fswalk::WalkFiles(source.folder, source.mask, fswalk::faAnyFile,
                    std::bind(&TGenerateHTML::CountFile, this, _1, _2));
  if (FFileCount <= 0) return;
  FSchemaOverride = Schema;
  SetOutputDir(OutputFolder);
  if (!Extension.empty()) SetExtension(Extension);
  SetAddLink(AddLink);
  FConverting = true;
  try {
    fswalk::WalkFiles(source.folder, source.mask, fswalk::faAnyFile,
                      std::bind(&TGenerateHTML::ProcessFile, this, _1, _2));
  } catch (...) {
    FConverting = false;
    throw;
  }
  FConverting = false;
}

}  // namespace engine
