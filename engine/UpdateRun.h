// An update run: which counted files are up to date by the state file of
// the output location, which pages of vanished sources go, and the new
// state, written as the files are committed. Owned by the converter's
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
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

// What an update run asks of the run files (TGenerateHTML::WriteRunFiles),
// and what it learns from writing them.
struct RunFilesPlan {
  // The stylesheet's modes run:files and run:file are run.
  bool modes = true;
  // Each stylesheet's mode run:files named its files: none of the last
  // run's is missing from them for want of a listing.
  bool listed = true;
  // Files of part files that are left as they are: the modes never make
  // one of these names.
  std::set<std::string> standing;
  struct Written {
    std::string name;  // relative to the root, '/' between folders
    std::string path;  // as the file system names it
    std::string part;  // the part file it pages; empty for the modes' files
    bool fromPart = false;
    bool ours = false;  // it holds what this run made
  };
  std::vector<Written> written;
};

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
  // Reads the state file and opens the parts file; once, before Start.
  void Load();
  // True when `source`, whose stamp is `stamp`, has a record of this state
  // and is as it was when the record was made: it loaded then, so it loads
  // now. Safe from any thread once Load has returned.
  bool LoadedBefore(const std::string& source, const Stamp& stamp) const;
  // The sources' stamps, in walk order, taken just before: Start needs
  // not take them again.
  void KeepSourceStamps(std::vector<Stamp> stamps) { sourceStamps_ = std::move(stamps); }

  template <class PageOf>
  void Start(const std::vector<std::string>& sources, std::uint64_t pageList,
             const PageOf& pageOf) {
    Load();
    if (reason_.empty()) {
      upToDate_.assign(sources.size(), false);
      for (std::size_t i = 0; i < sources.size(); ++i) {
        const Stamp* known = i < sourceStamps_.size() && sourceStamps_[i] ? &sourceStamps_[i] : nullptr;
        if (const UpdateRecord* record =
                UpToDateRecord(sources[i], pageOf(sources[i]), pageList, known)) {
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

  // The new state was begun: the files' contributions go to the parts
  // file and the run files are planned (PlanRunFiles). Otherwise the run
  // collects them as a run without /u does.
  bool Keeping() const { return keeping_; }
  // Appends what `job`, committed with its page written (or, with no
  // pages, loaded), gave to the run's files to the parts file, then its
  // record to the state; the job's contribution is released. The source's
  // stamp is taken again when the commit rewrote it.
  void Record(FileJob& job, bool sourceRewritten);
  // Decides which run files must be made again, from what each of
  // `sources` (the counted files, in walk order) gives now against what
  // the last run's files were made of, and from the stamps those files
  // had: a part file that a changed contribution touches, or whose file is
  // gone or edited; the modes' files when any run:data changed, the page
  // list changed or one of their files is gone or edited. Adds to `output`
  // only what those need, read from the parts file. Returns false when no
  // run file is to be made; sets `damaged` when the parts file does not
  // hold what the records say (no run file can be made then).
  bool PlanRunFiles(const std::vector<std::string>& sources, const RunPages& pages,
                    RunOutput& output, RunFilesPlan& plan, bool& damaged);
  // Removes the run files that the last run made and that this one, having
  // made its run files by `plan`, no longer makes (a source that alone gave
  // a part file is gone, a part file has fewer pages), when each is still as
  // that run left it: the search would otherwise still lead to pages that
  // are gone. `root` is the run's root folder. Returns their paths, named
  // as the run's pages are.
  std::vector<std::string> RemoveVanishedRunFiles(const RunFilesPlan& plan,
                                                  const std::string& root);
  // Appends the run files' stamps, those written by `plan` and those it
  // left, so that the next run can tell them unchanged.
  void RecordRunFiles(const RunFilesPlan& plan);
  // Makes the next run a full one: the parts file could not be read.
  void Forget();
  const std::string& PartsFile() const { return partsFile_; }

 private:
  // The record of `source` when it is up to date, else null.
  const UpdateRecord* UpToDateRecord(const std::string& source, const std::string& page,
                                     std::uint64_t pageList, const Stamp* sourceStamp);
  bool InputUnchanged(std::uint32_t index);
  void Begin(std::uint64_t pageList);
  bool RemovePage(const UpdateRecord& record);
  // The index of `path` among the new state's inputs; its block is added to
  // `out` the first time.
  std::uint32_t InputIndex(const std::string& path, const Stamp* known, std::string& out);
  // Appends the record of `job` to the state file.
  void Append(FileJob& job, bool sourceRewritten);

  // What one source gives to the run files, by the table of its record.
  struct Entry {
    const std::string* source;
    std::string stylesheetPath;
    std::string page;  // relative to the run's root
    ContributionRef contribution;
    const RunContribution* held = nullptr;
  };
  std::string StylesheetOf(const UpdateRecord& record) const;
  bool ReadTable(const ContributionRef& given, ContributionTable& table, std::string& bytes) const;
  bool ReadPiece(const ContributionRef& given, const ContributionPiece& piece,
                 std::string& bytes) const;
  void OpenParts();

  std::string stateFile_;
  std::string partsFile_;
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
  std::unique_ptr<rtl::AppendingFile> parts_;
  // Where the files converted by this run put what they gave, by source;
  // held here only when the parts file could not take it.
  struct Given {
    std::string stylesheetPath;
    std::string page;  // the page's file name
    ContributionRef contribution;
    std::unique_ptr<RunContribution> held;
  };
  bool loaded_ = false;
  std::vector<Stamp> sourceStamps_;
  bool keeping_ = false;
  bool keptFile_ = false;  // the state file was left as the last run wrote it
  std::unordered_map<std::string, Given> given_;
  std::uint64_t sequence_ = 0;  // of this run's contributions, once planned
  // The last run's files that this run leaves, once planned.
  std::vector<RunFileRecord> standing_;
};

}  // namespace engine
