/*
 * Keeps a run from writing a page over a file it depends on, and from reading a file that a page
 * has replaced. Files are compared by file id, so two spellings of one path can still match.
 * Sources are added before the first page is recorded; after that, Check looks at a planned
 * output, Written records it, and AddReads and CheckReads cover the files read along the way.
 */
#include "engine/OutputGuard.h"

#include <stdexcept>

#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"

namespace engine {

// Stylesheet paths and ids are not cleared here and carry over into the next run.
void OutputGuard::BeginRun() {
  sources_.clear();
  counted_.clear();
  countedMade_ = false;
  uncounted_.clear();
  sourceIds_.clear();
  sourceIdsRead_ = false;
  written_.clear();
  read_.clear();
  foldersWritten_.clear();
}

void OutputGuard::AddSource(const std::string& path) {
  // Growing the list may move the names that the views point into.
  if (!written_.empty()) throw std::logic_error("a source added after a page was written");
  counted_.clear();
  countedMade_ = false;
  sources_.push_back(path);
}

// Built on first use as views into the strings of sources_, which is why AddSource drops the set
// before the list grows.
const std::unordered_set<std::string_view>& OutputGuard::CountedNames() {
  if (!countedMade_) {
    counted_.reserve(sources_.size());
    for (const std::string& source : sources_) counted_.insert(source);
    countedMade_ = true;
  }
  return counted_;
}

void OutputGuard::AddStylesheet(const std::string& path) {
  if (path.empty() || !stylesheetPaths_.insert(path).second) return;
  if (auto id = rtl::GetFileId(path)) stylesheetIds_.insert(*id);
}

// An output without a file id passes at once. The ids of all sources are gathered only when an
// output gets past the cheaper tests, and then once per run.
void OutputGuard::Check(const std::string& output, const std::string& source) {
  const std::optional<rtl::FileId> id = rtl::GetFileId(output);
  if (!id) return;
  if (id == rtl::GetFileId(source)) {
    throw rtl::Exception(rtl::Format(msg::SOutputIsSource, {output}));
  }
  if (stylesheetIds_.contains(*id)) {
    throw rtl::Exception(rtl::Format(msg::SOutputIsSchema, {output}));
  }
  if (auto earlier = written_.find(*id); earlier != written_.end()) {
    throw rtl::Exception(rtl::Format(msg::SOutputWritten, {output, std::string(earlier->second)}));
  }
  if (auto reader = read_.find(*id); reader != read_.end()) {
    throw rtl::Exception(rtl::Format(msg::SOutputWasRead, {output, reader->second}));
  }
  if (!sourceIdsRead_) {
    for (const std::string& path : sources_) {
      if (auto sourceId = rtl::GetFileId(path)) sourceIds_.insert(*sourceId);
    }
    sourceIdsRead_ = true;
  }
  if (sourceIds_.contains(*id)) {
    throw rtl::Exception(rtl::Format(msg::SOutputIsSource, {output}));
  }
}

// written_ keeps only a view of the name, so a source missing from the list gets its own copy in
// uncounted_.
void OutputGuard::Written(const rtl::FileId& id, const std::string& source) {
  const auto counted = CountedNames().find(source);
  written_.emplace(id, counted != counted_.end() ? *counted : uncounted_.emplace_back(source));
}

void OutputGuard::AddReads(const std::vector<std::string>& paths, const std::string& source) {
  for (const std::string& path : paths) {
    // The first reader stays on record: if a.xml and then b.xml read the same file, a.xml is named
    // in the error.
    if (auto id = rtl::GetFileId(path)) read_.try_emplace(*id, source);
  }
}

void OutputGuard::CheckReads(const std::vector<std::string>& paths) const {
  if (written_.empty()) return;
  for (const std::string& path : paths) {
    const std::optional<rtl::FileId> id = rtl::GetFileId(path);
    if (!id) continue;
    if (auto page = written_.find(*id); page != written_.end()) {
      throw rtl::Exception(rtl::Format(msg::SReadFileReplaced, {path, std::string(page->second)}));
    }
  }
}

bool OutputGuard::FirstWriteIn(const std::string& folder) {
  return foldersWritten_.insert(folder).second;
}

}  // namespace engine
