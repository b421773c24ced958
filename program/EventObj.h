// The console event sink: a progress line for each converted file, under
// header lines whenever the source or destination folder changes, and two
// lines for each file that failed.
#pragma once

#include <string>

#include "engine/uMain.h"

namespace program {

class TEventObj {
 public:
  // The source folder last written under "Source:", and the destination
  // folder last written under "Destination:".
  std::string LastSourceDir;
  std::string LastDestDir;
  // Batch mode silences every line.
  bool BatchMode = false;

  void FileProcessed(engine::TGenerateHTML& Sender, const std::string& SourceFile,
                     const std::string& DestFile, bool& Continue);
  // Always lets the run go on with the next file.
  void FileError(engine::TGenerateHTML& Sender, const std::string& FileName,
                 const std::string& ClassName, const std::string& Message, bool& Continue);
  // A line about the run itself, such as a run-wide file left unwritten.
  void Notice(engine::TGenerateHTML& Sender, const std::string& Message);
};

}  // namespace program
