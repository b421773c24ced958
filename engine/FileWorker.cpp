/*
 * Preparing a job loads the source, makes the write-back text, names the page and, with a page
 * pool, transforms into the job's blocks. The parsed document stays in the worker, not in the job,
 * so a page left for MakePage must be made before the next Prepare. A failure is kept in the field
 * of its step and ends the preparation.
 */
#include "engine/FileWorker.h"

#include "engine/FileSteps.h"
#include "engine/OutputNaming.h"
#include "engine/RunSettings.h"
#include "engine/SourceText.h"
#include "engine/StylesheetCache.h"
#include "rtl/BlockStream.h"
#include "xmlsvc/XmlServices.h"

namespace engine {

namespace {

std::unique_ptr<xmlsvc::XmlDocument> NewDocument() {
  auto document = xmlsvc::XmlDocument::Create();
  // The worker loads every file of its share into this one document.
  document->UseArena();
  // Loading must be complete on return, as the link is looked for right after it.
  document->SetAsync(false);
  return document;
}

}  // namespace

// The references bind to what the two owning pointers hold, so those members must stay declared
// before them.
FileWorker::FileWorker(const RunSettings& settings, rtl::BlockPool& pagePool)
    : settings_(settings),
      pagePool_(&pagePool),
      ownDocument_(NewDocument()),
      ownStylesheets_(std::make_unique<StylesheetCache>()),
      document_(*ownDocument_),
      stylesheets_(*ownStylesheets_) {}

// `pagePool_` stays null, which makes Prepare stop before the transformation.
FileWorker::FileWorker(const RunSettings& settings, xmlsvc::XmlDocument& document,
                       StylesheetCache& stylesheets)
    : settings_(settings), document_(document), stylesheets_(stylesheets) {}

// Defined here, where the types that the owning pointers delete are complete.
FileWorker::~FileWorker() = default;

void FileWorker::Prepare(FileJob& job) noexcept {
  std::string loadedText;
  // Before it is read: a source that changes meanwhile is converted again
  // by the next update run.
  if (settings_.stampsSources) job.sourceStamp = rtl::StampOf(job.fileName);
  try {
    loadedText = LoadSourceFile(document_, job.fileName, job.href);
  } catch (...) {
    job.loadFailure = std::current_exception();
    return;
  }
  if (settings_.WritesLinks()) {
    try {
      job.sourceText = LinkedSourceText(document_, loadedText, settings_.schema);
      // A link that is already right gives equal text, and the source is not marked for rewriting.
      job.rewriteSource = job.sourceText != loadedText;
    } catch (...) {
      job.linkFailure = std::current_exception();
      return;
    }
  }
  if (!settings_.MakesPages()) return;
  try {
    job.outputName = MakeOutputFileName(job.fileName, settings_.extension, settings_.outputDir);
    const std::string& schema = settings_.SchemaFor(job.href);
    // An empty schema is no failure yet: TransformDocument throws for it when the page is made.
    if (!schema.empty()) {
      job.stylesheetPath = ResolveSchemaPath(job.fileName, schema);
      // Compiled before the page is checked, so that no page replaces one
      // of its modules.
      job.modules = stylesheets_.Get(job.stylesheetPath).Modules();
    }
    if (!pagePool_) return;
    job.transformed = true;
    job.page = rtl::BlockStream(*pagePool_);
    MakePage(job, job.page);
  } catch (...) {
    // Set here too, since naming the page or compiling the stylesheet can throw before the line
    // above that sets it, even without a pool.
    job.transformed = true;
    job.transformFailure = std::current_exception();
    // Drops a page that was only partly written.
    job.page.Clear();
  }
}

void FileWorker::MakePage(FileJob& job, rtl::TStream& out) {
  TransformDocument(stylesheets_, document_, settings_.SchemaFor(job.href), job.stylesheetPath,
                    settings_.addLink, settings_.pages, job.outputName, out, &job.documentsRead,
                    &job.usesPageList, &job.contribution);
}

}  // namespace engine
