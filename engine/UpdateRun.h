// An update run: which counted files are up to date by the state file of
// the output location, which pages of vanished sources go, and the new
// state, written as the files are committed. Owned by the converter's
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/UpdateState.h"

namespace rtl {
class AppendingFile;
}

namespace engine {

class OutputGuard;
class RunOutput;
class RunPages;
struct FileJob;

class UpdateRun {
 public:
  // `stateFile` is the state file's path in the output location; `head`
  // what this run's pages depend on as a whole.
  UpdateRun(std::string stateFile, StateHead head);
  ~UpdateRun();
  UpdateRun(const UpdateRun&) = delete;
  UpdateRun& operator=(const UpdateRun&) = delete;

  // Reads the state file, then decides for each of `sources` (the counted
  // files, in walk order) whether it is up to date: its record exists and
  // the source, its page (named `pageOf(source)`; empty for none) and
  // every file the page was made from are as recorded, and the page list
  // is unchanged or unread. Then writes the new state: the head and the
  // records of the files that stay. When the state cannot be written,
  // every file is converted.
  template <class PageOf>
  void Start(const std::vector<std::string>& sources, std::uint64_t pageList,
             const PageOf& pageOf) {
    Load();
    if (reason_.empty()) {
      upToDate_.assign(sources.size(), false);
      for (std::size_t i = 0; i < sources.size(); ++i) {
        if (const UpdateRecord* record = UpToDateRecord(sources[i], pageOf(sources[i]), pageList)) {
          upToDate_[i] = true;
          kept_.push_back(record);
        }
      }
    }
    Begin(pageList);
  }

  // Why every file is converted; empty when the state was used.
  const std::string& Reason() const { return reason_; }
  // Set when the state could not be saved: the reason.
  const std::string& NotSaved() const { return notSaved_; }
  bool UpToDate(std::size_t index) const { return index < upToDate_.size() && upToDate_[index]; }
  int UpToDateCount() const;
  // Every file is up to date by a state of the same page list.
  bool NothingChanged() const {
    return reason_.empty() && notSaved_.empty() && !upToDate_.empty() &&
           upToDate_.size() == kept_.size() && old_.head.pageList == head_.pageList;
  }

  // Makes the guard see what the up-to-date pages read and that they
  // exist, as though they had been converted.
  void Protect(OutputGuard& guard) const;
  // The stylesheets of up-to-date files are known from their records:
  // their prologs need not be read.
  bool StylesheetKnown(std::size_t index) const { return UpToDate(index); }

  // Removes the pages that the earlier run made from sources that this run
  // did not find, when each is still as that run left it and this run may
  // remove it (`mayRemove(source, page)`, with the source and page that the
  // record names). Returns the pages removed, in the order the earlier run
  // made them.
  std::vector<std::string> RemoveVanished(
      const std::function<bool(const std::string&, const std::string&)>& mayRemove);

  // Appends the record of `job`, committed with its page written (or, with
  // no pages, loaded), and keeps what it gave to the run's files (taken
  // from the job). The source's stamp is taken again when the commit
  // rewrote it.
  void Record(FileJob& job, bool sourceRewritten);
  // Adds to `output`, in walk order over `sources` (the counted files),
  // what each file gave to the run's files: an up-to-date one as its
  // record keeps it, a converted one as Record kept it.
  void AddContributions(const std::vector<std::string>& sources, const RunPages& pages,
                        RunOutput& output);

 private:
  void Load();
  // The record of `source` when it is up to date, else null.
  const UpdateRecord* UpToDateRecord(const std::string& source, const std::string& page,
                                     std::uint64_t pageList);
  bool InputUnchanged(std::uint32_t index);
  void Begin(std::uint64_t pageList);
  bool RemovePage(const UpdateRecord& record);
  // The index of `path` among the new state's inputs; its block is added to
  // `out` the first time.
  std::uint32_t InputIndex(const std::string& path, const Stamp* known, std::string& out);
  // Appends the record of `job` to the state file.
  void Append(const FileJob& job, bool sourceRewritten);

  std::string stateFile_;
  StateHead head_;
  std::string reason_;
  std::string notSaved_;
  std::string bytes_;  // the state file read, which old_ keeps views of
  UpdateState old_;
  std::unordered_map<std::string_view, std::size_t> recordOf_;  // by source, of old_
  std::vector<bool> found_;  // of each old record: its source was counted
  // Of each old input: 0 not looked at, 1 unchanged, 2 changed.
  std::vector<std::uint8_t> inputState_;
  std::vector<bool> upToDate_;
  // The records of the up-to-date files, in walk order.
  std::vector<const UpdateRecord*> kept_;
  // The new state's inputs known unchanged, by path, and the index the next
  // new one gets: the old state's inputs keep theirs.
  std::unordered_map<std::string, std::uint32_t> inputIndex_;
  std::uint32_t nextInput_ = 0;
  std::unique_ptr<rtl::AppendingFile> log_;
  // What the files converted by this run gave to the run's files, by source.
  struct Given {
    std::string stylesheetPath;
    std::string page;  // the page's file name
    RunContribution contribution;
  };
  std::unordered_map<std::string, Given> given_;
};

}  // namespace engine
