/*
 * Keeps one compiled stylesheet and hands out its processor as long as the same path is asked for.
 * Another path makes Get call Load, which drops the old objects and builds document, template and
 * processor in that order. A reference from Get is valid until the next Load or Clear.
 */
#include "engine/StylesheetCache.h"

#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/SafeFiles.h"
#include "rtl/Streams.h"
#include "xmlsvc/XmlServices.h"

namespace engine {

StylesheetCache::StylesheetCache() = default;

StylesheetCache::~StylesheetCache() {
  try {
    Clear();
  } catch (...) {
    // Releasing the handles below frees the stylesheet all the same.
  }
}

xmlsvc::XslProcessor& StylesheetCache::Get(const std::string& path) {
  if (processor_ && document_ && path == loadedPath_) return *processor_;
  // A device or FIFO would block the run.
  if (!rtl::IsRegularFile(path)) throw rtl::Exception(rtl::Format(msg::SSchemaNotFound, {path}));
  Load(path);
  return *processor_;
}

void StylesheetCache::Load(const std::string& path) {
  Clear();
  document_ = xmlsvc::XmlDocument::Create();
  document_->SetAsync(false);
  {
    rtl::TFileStream file(path, rtl::FileMode::OpenRead);
    document_->Load(file, path);
  }
  template_ = xmlsvc::XslTemplate::Create();
  template_->SetStylesheet(document_.get());
  processor_ = template_->CreateProcessor();
  ++loadCount_;
  // Set last: if a step above throws, the path stays empty and the next Get loads again.
  loadedPath_ = path;
}

void StylesheetCache::Clear() {
  loadedPath_.clear();
  processor_.reset();
  // The template got a bare pointer to the document, so it is detached before the document is
  // destroyed.
  if (template_) template_->SetStylesheet(nullptr);
  template_.reset();
  document_.reset();
}

}  // namespace engine
