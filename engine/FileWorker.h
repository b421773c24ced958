// The converter's step for one file: reading, parsing, finding the link,
// making the text of the link write-back and, when the page is made ahead,
// transforming. Used by one thread at a time: a worker owns its own, and a
// run on one thread uses the converter's, on the converter's document and
// stylesheet cache.
#pragma once

#include <memory>
#include <string>

#include "engine/FileJob.h"

namespace rtl {
class BlockPool;
class TStream;
}  // namespace rtl
namespace xmlsvc {
class XmlDocument;
}

namespace engine {

struct RunSettings;
class StylesheetCache;

class FileWorker final : public FileStep {
 public:
  // A worker of its own: pages are made ahead into blocks of `pagePool`,
  // which must outlive the jobs.
  FileWorker(const RunSettings& settings, rtl::BlockPool& pagePool);
  // On borrowed objects: the page is left for the commit to make with
  // MakePage, straight into the page file.
  FileWorker(const RunSettings& settings, xmlsvc::XmlDocument& document,
             StylesheetCache& stylesheets);
  ~FileWorker() override;
  FileWorker(const FileWorker&) = delete;
  FileWorker& operator=(const FileWorker&) = delete;

  // Never throws: each failure is kept in the job.
  void Prepare(FileJob& job) noexcept override;
  // Writes the page of `job`, prepared by this worker and not made ahead,
  // into `out`.
  void MakePage(FileJob& job, rtl::TStream& out);

 private:
  const RunSettings& settings_;
  rtl::BlockPool* pagePool_ = nullptr;
  std::unique_ptr<xmlsvc::XmlDocument> ownDocument_;
  std::unique_ptr<StylesheetCache> ownStylesheets_;
  xmlsvc::XmlDocument& document_;
  StylesheetCache& stylesheets_;
};

}  // namespace engine
