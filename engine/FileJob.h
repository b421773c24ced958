// One source file on its way through a run, and the step that prepares it.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "engine/RunOutput.h"
#include "rtl/BlockStream.h"
#include "rtl/FileStamp.h"

namespace engine {

// What preparing a file made of it. The preparing thread owns the job until
// it is done; then the committing thread does. A failure is kept as it was
// raised and raised again when the file is committed, at the point where
// converting the file step by step would have met it.
struct FileJob {
  std::string fileName;  // as the walk delivered it
  // Taken before it was read, when the run stamps sources.
  std::optional<rtl::FileStamp> sourceStamp;

  std::exception_ptr loadFailure;  // reading or parsing
  std::string href;                // the file's own link

  std::exception_ptr linkFailure;  // making the write-back text
  bool rewriteSource = false;
  std::string sourceText;  // the text to write back, when the run writes links

  std::string outputName;      // empty when no page is made
  std::string stylesheetPath;  // resolved; empty when there is no stylesheet
  // The files that the stylesheet's xsl:import and xsl:include looked for,
  // and those that the transformation's document() read.
  std::vector<std::string> modules;
  std::vector<std::string> documentsRead;
  // The transformation read the run's page list.
  bool usesPageList = false;
  // True when the page was made ahead into `page` (or failed with
  // transformFailure); false when the commit makes it straight into the
  // page file.
  bool transformed = false;
  std::exception_ptr transformFailure;
  rtl::BlockStream page;
  // What the file gives to the run's own files, made with its page.
  RunContribution contribution;
};

// Prepares files: the part of converting one that needs no order. One
// object is used by one thread at a time.
class FileStep {
 public:
  virtual ~FileStep() = default;
  // Fills `job` from its fileName. Whatever it throws fails that file when
  // it is committed.
  virtual void Prepare(FileJob& job) = 0;
};

}  // namespace engine
