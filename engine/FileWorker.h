// The part of converting one file that needs no order: reading, parsing,
// finding the link, making the text of the link write-back, transforming.
// Its results wait in a PreparedFile until the converter's thread commits
// them, in walk order.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "engine/RunPages.h"
#include "rtl/BlockStream.h"
#include "xmlsvc/XmlServices.h"

namespace engine {

// The settings of a run that every file shares.
struct RunSettings {
  std::string schemaOverride;  // the run's stylesheet as given, untrimmed
  std::string outputDir;
  std::string extension;
  bool addLink = false;
  const RunPages* pages = nullptr;
};

// What the worker made of one file. A failure is kept as it was raised and
// raised again when the file is committed, at the point where the one-thread
// run would have met it.
struct PreparedFile {
  std::string fileName;  // as the walk delivered it

  std::exception_ptr loadFailure;  // reading or parsing
  std::string href;                // the file's own link

  std::exception_ptr linkFailure;  // making the write-back text
  bool rewriteSource = false;
  std::string sourceText;

  std::string outputName;      // empty when no page is made
  std::string stylesheetPath;  // resolved; empty when there is no stylesheet
  std::exception_ptr transformFailure;
  rtl::BlockStream page;
};

// Owned by one worker thread: its XML objects live and die on that thread.
class FileWorker {
 public:
  // Pages are made in blocks of `pages`, which must outlive what the worker
  // prepares.
  FileWorker(const RunSettings& settings, rtl::BlockPool& pages);
  ~FileWorker();
  FileWorker(const FileWorker&) = delete;
  FileWorker& operator=(const FileWorker&) = delete;

  // Fills `file` from its fileName; never throws.
  void Prepare(PreparedFile& file) noexcept;

 private:
  void Load(PreparedFile& file, std::string& loadedText);
  void Transform(PreparedFile& file, const std::string& schema);
  // The compiled stylesheet at `path`, kept until another one is needed.
  xmlsvc::XslProcessor& Stylesheet(const std::string& path);

  const RunSettings& settings_;
  rtl::BlockPool& pagePool_;
  std::unique_ptr<xmlsvc::XmlDocument> document_;
  std::string loadedPath_;
  std::unique_ptr<xmlsvc::XmlDocument> stylesheetDoc_;
  std::unique_ptr<xmlsvc::XslTemplate> template_;
  std::unique_ptr<xmlsvc::XslProcessor> processor_;
};

}  // namespace engine
