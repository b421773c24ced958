// What one conversion run reads and writes, so that no page replaces a file
// that the run reads and no two files of the run write the same page.
// Owned by the converter's thread.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rtl/SafeFiles.h"

namespace engine {

class OutputGuard {
 public:
  // Forgets the sources, pages and folders of the previous run. Stylesheets
  // stay protected for the converter's lifetime, as its cache does.
  void BeginRun();

  // A source that the counting pass found; only before the run's first
  // page is written (throws std::logic_error after it).
  void AddSource(const std::string& path);
  const std::vector<std::string>& Sources() const { return sources_; }
  // A stylesheet that a file of the run names (resolved; empty for none).
  // Its identity is read once per path.
  void AddStylesheet(const std::string& path);

  // Files that the transformation of `source` read (document() targets):
  // no later page may replace them. Each existing one's identity is kept.
  void AddReads(const std::vector<std::string>& paths, const std::string& source);
  // Throws rtl::Exception when one of `paths`, read by the transformation
  // of a file, is now a page that an earlier file of the run wrote.
  void CheckReads(const std::vector<std::string>& paths) const;

  // Throws rtl::Exception when `output` names, by file identity, `source`,
  // a stylesheet or source of the run, a file that an earlier
  // transformation read, or a page that the run already wrote. Costs one
  // failed stat when `output` does not exist.
  void Check(const std::string& output, const std::string& source);
  // The page for `source` now exists with identity `id`.
  void Written(const rtl::FileId& id, const std::string& source);

  // True the first time this run writes into `folder`.
  bool FirstWriteIn(const std::string& folder);

 private:
  // The sources' names, each kept once: a run keeps them for every file it
  // meets.
  std::vector<std::string> sources_;
  // Views of sources_, made on first use once the counting pass has ended.
  const std::unordered_set<std::string_view>& CountedNames();
  std::unordered_set<std::string_view> counted_;
  bool countedMade_ = false;
  // Identities of sources_, read on the first Check that needs them.
  std::unordered_set<rtl::FileId, rtl::FileIdHash> sourceIds_;
  bool sourceIdsRead_ = false;
  std::unordered_set<std::string> stylesheetPaths_;
  std::unordered_set<rtl::FileId, rtl::FileIdHash> stylesheetIds_;
  // The source of each page written, a view of sources_ or else of
  // uncounted_ (a file converted outside the batch run).
  std::unordered_map<rtl::FileId, std::string_view, rtl::FileIdHash> written_;
  // The files read by document(), with the first source that read each.
  std::unordered_map<rtl::FileId, std::string, rtl::FileIdHash> read_;
  std::deque<std::string> uncounted_;
  std::unordered_set<std::string> foldersWritten_;
};

}  // namespace engine
