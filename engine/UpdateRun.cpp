#include "engine/UpdateRun.h"

#include <algorithm>
#include <chrono>

#include "engine/FileJob.h"
#include "engine/OutputGuard.h"
#include "engine/RunOutput.h"
#include "engine/RunPages.h"
#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"
#include "rtl/PrivateFile.h"
#include "rtl/SafeFiles.h"
#include "rtl/ScratchName.h"

namespace engine {

namespace {

// What the parts file may hold beyond twice what the records point at.
constexpr std::uint64_t kPartsSlack = 64 * 1024;

}  // namespace

UpdateRun::UpdateRun(std::string stateFile, StateHead head)
    : stateFile_(std::move(stateFile)), head_(std::move(head)) {
  // Beside the state file, in the same folder.
  partsFile_ = rtl::FolderPart(stateFile_);
  if (!partsFile_.empty()) partsFile_ = rtl::IncludeTrailingDelimiter(partsFile_);
  partsFile_ += rtl::kPartsFileName;
}

UpdateRun::~UpdateRun() = default;

void UpdateRun::Load() {
  if (loaded_) return;
  loaded_ = true;
  std::string& bytes = bytes_;
  switch (rtl::ReadPrivateFile(stateFile_, bytes)) {
    case rtl::PrivateRead::Missing:
      reason_ = rtl::Format(msg::SStateMissing, {stateFile_});
      return;
    case rtl::PrivateRead::Unusable:
      reason_ = rtl::Format(msg::SStateDamaged, {stateFile_});
      return;
    case rtl::PrivateRead::Read:
      break;
  }
  switch (DecodeState(bytes, old_)) {
    case StateLoad::Damaged:
      reason_ = rtl::Format(msg::SStateDamaged, {stateFile_});
      return;
    case StateLoad::OtherFormat:
      reason_ = rtl::Format(msg::SStateOtherVersion, {stateFile_});
      return;
    case StateLoad::Loaded:
      break;
  }
  if (old_.head.build != head_.build) {
    reason_ = rtl::Format(msg::SStateOtherVersion, {stateFile_});
  } else if (old_.head.keys != head_.keys) {
    reason_ = rtl::Format(msg::SStateOtherKeys, {stateFile_});
  }
  if (!reason_.empty()) return;
  OpenParts();
  if (!reason_.empty()) return;
  recordOf_.reserve(old_.records.size());
  // A source recorded twice keeps its later record.
  for (std::size_t i = 0; i < old_.records.size(); ++i) {
    recordOf_.insert_or_assign(std::string_view(old_.records[i].source), i);
  }
  inputState_.assign(old_.inputs.size(), 0);
  found_.assign(old_.records.size(), false);
}

bool UpdateRun::LoadedBefore(const std::string& source, const Stamp& stamp) const {
  if (!reason_.empty() || !stamp) return false;
  const auto found = recordOf_.find(source);
  if (found == recordOf_.end()) return false;
  return old_.records[found->second].sourceStamp == stamp;
}

void UpdateRun::OpenParts() {
  std::string head;
  std::uint64_t id = 0;
  try {
    parts_ = std::make_unique<rtl::AppendingFile>(partsFile_);
    if (parts_->ReadAt(0, kPartsHeadSize, head) && DecodePartsHead(head, id) &&
        id == old_.head.partsId) {
      return;
    }
  } catch (const rtl::Exception&) {
  }
  // Records that point into another file, or into none, are no use.
  parts_.reset();
  reason_ = rtl::Format(msg::SStateDamaged, {stateFile_});
}

bool UpdateRun::InputUnchanged(std::uint32_t index) {
  std::uint8_t& state = inputState_[index];
  if (state == 0) {
    const StampedInput& input = old_.inputs[index];
    state = rtl::StampOf(input.path) == input.stamp ? 1 : 2;
  }
  return state == 1;
}

const UpdateRecord* UpdateRun::UpToDateRecord(const std::string& source, const std::string& page,
                                              std::uint64_t pageList, const Stamp* sourceStamp) {
  const auto found = recordOf_.find(source);
  if (found == recordOf_.end()) return nullptr;
  found_[found->second] = true;
  const UpdateRecord& record = old_.records[found->second];
  if (record.page != page || (record.usesPageList && old_.head.pageList != pageList)) {
    return nullptr;
  }
  // What it gave must be in the parts file: a run killed while appending
  // may have left less.
  const ContributionRef& given = record.contribution;
  if (given.Given() && (given.offset < kPartsHeadSize || given.offset > parts_->Size() ||
                        given.length > parts_->Size() - given.offset)) {
    return nullptr;
  }
  if (!record.sourceStamp || (sourceStamp ? *sourceStamp : rtl::StampOf(source)) != record.sourceStamp) {
    return nullptr;
  }
  if (!page.empty() && (!record.pageStamp || rtl::StampOf(page) != record.pageStamp)) {
    return nullptr;
  }
  for (std::uint32_t index : record.inputs) {
    if (!InputUnchanged(index)) return nullptr;
  }
  return &record;
}

int UpdateRun::UpToDateCount() const {
  return static_cast<int>(kept_.size());
}

std::uint32_t UpdateRun::InputIndex(const std::string& path, const Stamp* known,
                                    std::string& out) {
  const auto [at, added] = inputIndex_.try_emplace(path, nextInput_);
  if (added) {
    ++nextInput_;
    out += EncodeInput({path, known ? *known : rtl::StampOf(path), {}});
  }
  return at->second;
}

void UpdateRun::Begin(std::uint64_t pageList) {
  const bool trusted = reason_.empty();
  // A state that holds exactly the records that stay, under the same head,
  // is kept as it is: a run in which nothing changed writes nothing.
  // The parts file grows by what each run's converted files give; when
  // most of it is what no record points at any more, it is written anew
  // with what the last record of each source points at.
  std::uint64_t live = 0;
  if (trusted) {
    for (const auto& [source, index] : recordOf_) live += old_.records[index].contribution.length;
  }
  const bool compact = trusted && parts_->Size() > kPartsHeadSize + 2 * (live + kPartsSlack);
  // Files that failed before and are converted again have no record in
  // it: when they fail again, nothing is written.
  const bool keepFile = trusted && !compact && old_.whole && old_.head.pageList == pageList &&
                        kept_.size() == old_.records.size();
  head_.pageList = pageList;
  head_.partsId = old_.head.partsId;
  std::string bytes;
  std::string partsHead;
  if (!trusted || compact) {
    // A new parts file, under an id that no earlier state names.
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    const std::string seed = std::to_string(now) + ':' + std::to_string(reinterpret_cast<std::uintptr_t>(this));
    head_.partsId = HashBytes(seed);
    if (head_.partsId == old_.head.partsId) ++head_.partsId;
    partsHead = EncodePartsHead(head_.partsId);
  }
  if (trusted) {
    // The old inputs keep their indices, so that the records that stay are
    // copied as they are; only those found unchanged serve new records.
    for (std::uint32_t i = 0; i < inputState_.size(); ++i) {
      if (inputState_[i] == 1) inputIndex_.try_emplace(old_.inputs[i].path, i);
    }
    nextInput_ = static_cast<std::uint32_t>(old_.inputs.size());
  }
  try {
    if (compact) {
      // Read whole before the file is replaced: Windows lets no other
      // handle at a file that this one has open.
      std::string content = partsHead;
      std::string piece;
      for (const auto& [source, index] : recordOf_) {
        ContributionRef& given = old_.records[index].contribution;
        if (!given.Given()) continue;
        if (!parts_->ReadAt(given.offset, given.length, piece)) {
          throw rtl::EReadError(rtl::Format(msg::SStateDamaged, {partsFile_}));
        }
        given.offset = content.size();
        content += piece;
      }
      parts_.reset();
      rtl::OutputFile file(partsFile_);
      file.Stream().Write(content.data(), content.size());
      file.Commit();
      parts_ = std::make_unique<rtl::AppendingFile>(partsFile_);
    }
    if (trusted && !keepFile) {
      bytes = EncodeHead(head_);
      for (const StampedInput& input : old_.inputs) bytes += input.block;
      for (const UpdateRecord* record : kept_) bytes += compact ? EncodeRecord(*record) : std::string(record->block);
    } else if (!trusted) {
      bytes = EncodeHead(head_);
    }
    // The parts file before the state that names it; each closed before it
    // is opened again to be appended to.
    if (!trusted) {
      parts_.reset();
      rtl::OutputFile file(partsFile_);
      file.Stream().Write(partsHead.data(), partsHead.size());
      file.Commit();
      parts_ = std::make_unique<rtl::AppendingFile>(partsFile_);
    }
    if (!bytes.empty()) {
      rtl::OutputFile file(stateFile_);
      file.Stream().Write(bytes.data(), bytes.size());
      file.Commit();
    }
    log_ = std::make_unique<rtl::AppendingFile>(stateFile_);
    keeping_ = true;
    keptFile_ = bytes.empty();
  } catch (const rtl::Exception& e) {
    // Without a state that holds them, nothing may be taken as up to date.
    notSaved_ = e.Message();
    log_.reset();
    parts_.reset();
    inputIndex_.clear();
    kept_.clear();
    upToDate_.clear();
  }
}

std::vector<std::string> UpdateRun::RemoveVanished(
    const std::function<bool(const std::string&, const std::string&)>& mayRemove) {
  std::vector<std::string> removed;
  // Only on the state of a run with the same keys, folder and mask: a run
  // over fewer files removes nothing.
  if (!reason_.empty() || !log_) return removed;
  for (std::size_t i = 0; i < old_.records.size(); ++i) {
    const UpdateRecord& record = old_.records[i];
    if (found_[i] || recordOf_.at(record.source) != i || record.page.empty()) continue;
    if (mayRemove(record.source, record.page) && RemovePage(record)) {
      removed.push_back(record.page);
    }
  }
  return removed;
}

bool UpdateRun::RemovePage(const UpdateRecord& record) {
  if (!record.pageStamp || rtl::StampOf(record.page) != record.pageStamp) return false;
  rtl::DeleteFileQuietly(record.page);
  return !rtl::FileExists(record.page);
}

void UpdateRun::Protect(OutputGuard& guard) const {
  std::vector<std::string> reads;
  // Each input once, for the first file in walk order that read it: the
  // guard asks the file system for each.
  std::vector<bool> seen(old_.inputs.size(), false);
  for (const UpdateRecord* record : kept_) {
    for (std::size_t i = 0; i < record->inputs.size(); ++i) {
      const std::uint32_t index = record->inputs[i];
      if (seen[index]) continue;
      seen[index] = true;
      const std::string& path = old_.inputs[index].path;
      if (i < record->stylesheets) {
        guard.AddStylesheet(path);
      } else {
        reads.push_back(path);
      }
    }
    if (!reads.empty()) guard.AddReads(reads, record->source);
    reads.clear();
    if (record->pageStamp) {
      guard.Written(rtl::FileId{record->pageStamp->volume, record->pageStamp->file},
                    record->source);
    }
  }
}

std::string UpdateRun::StylesheetOf(const UpdateRecord& record) const {
  return record.stylesheets > 0 ? old_.inputs[record.inputs.front()].path : std::string();
}

bool UpdateRun::ReadTable(const ContributionRef& given, ContributionTable& table,
                          std::string& bytes) const {
  return parts_ && parts_->ReadAt(given.offset, given.tableLength, bytes) &&
         HashBytes(bytes) == given.tableHash && DecodeTable(bytes, table) &&
         table.rest.offset + table.rest.length <= given.length &&
         (table.parts.empty() ||
          table.parts.back().offset + table.parts.back().length <= given.length);
}

bool UpdateRun::ReadPiece(const ContributionRef& given, const ContributionPiece& piece,
                          std::string& bytes) const {
  return parts_ && parts_->ReadAt(given.offset + piece.offset, piece.length, bytes) &&
         HashBytes(bytes) == piece.hash;
}

bool UpdateRun::PlanRunFiles(const std::vector<std::string>& sources, const RunPages& pages,
                             RunOutput& output, RunFilesPlan& plan, bool& damaged) {
  damaged = false;
  standing_.clear();
  // What the files give now, in walk order.
  std::vector<Entry> now;
  std::set<std::string> stylesheets;
  bool held = false;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (UpToDate(i)) {
      const UpdateRecord& record = *kept_[kept++];
      if (!record.contribution.Given() || record.page.empty()) continue;
      std::string page = pages.PagePath(record.page);
      if (!RunPages::Listable(page)) continue;
      now.push_back({&record.source, StylesheetOf(record), std::move(page), record.contribution});
    } else if (auto found = given_.find(sources[i]); found != given_.end()) {
      const Given& given = found->second;
      std::string page = pages.PagePath(given.page);
      if (!RunPages::Listable(page)) continue;
      now.push_back({&found->first, given.stylesheetPath, std::move(page), given.contribution,
                     given.held.get()});
      held = held || given.held;
    }
    if (!now.empty()) stylesheets.insert(now.back().stylesheetPath);
  }
  std::uint64_t sequence = HashBytes({});
  for (const Entry& entry : now) {
    std::string key = entry.page + '\0' + entry.stylesheetPath + '\0' +
                      std::to_string(entry.contribution.length) + ':' +
                      std::to_string(entry.contribution.tableHash) + '\n';
    sequence = HashBytes(std::to_string(sequence) + key);
  }
  sequence_ = sequence;

  // A run after a full one, or after one that did not finish its files, or
  // with several stylesheets (whose files may share names), makes them all.
  bool full = !reason_.empty() || !notSaved_.empty() || !old_.runFiles.present || held ||
              stylesheets.size() > 1;
  std::set<std::string> changed;
  bool modes = false;
  std::string bytes;
  ContributionTable table;
  const auto allParts = [&](const Entry& entry) {
    if (entry.held) {
      for (const xmlsvc::ResultPart& part : entry.held->parts.parts) changed.insert(part.name);
      return true;
    }
    if (!ReadTable(entry.contribution, table, bytes)) return false;
    for (const ContributionPiece& piece : table.parts) changed.insert(std::string(piece.name));
    return true;
  };
  if (!full && sequence != old_.runFiles.sequence) {
    std::unordered_map<std::string_view, Entry> before;
    for (std::size_t i = 0; i < old_.records.size(); ++i) {
      const UpdateRecord& record = old_.records[i];
      if (recordOf_.at(record.source) != i || !record.contribution.Given() ||
          record.page.empty()) {
        continue;
      }
      std::string page = pages.PagePath(record.page);
      if (!RunPages::Listable(page)) continue;
      before.emplace(record.source,
                     Entry{&record.source, StylesheetOf(record), std::move(page), record.contribution});
    }
    ContributionTable oldTable;
    std::string oldBytes;
    // What the last run's files were made of, when it cannot be read back
    // (the parts file was cut short), is not compared: every file is made.
    bool lost = false;
    for (const Entry& entry : now) {
      const auto found = before.find(*entry.source);
      if (found == before.end() || found->second.page != entry.page ||
          found->second.stylesheetPath != entry.stylesheetPath) {
        if (!allParts(entry)) {
          damaged = true;
          return false;
        }
        if (found != before.end() && !allParts(found->second)) lost = true;
        modes = true;
      } else if (!(found->second.contribution == entry.contribution)) {
        if (!ReadTable(entry.contribution, table, bytes)) {
          damaged = true;
          return false;
        }
        if (!ReadTable(found->second.contribution, oldTable, oldBytes)) {
          lost = true;
          before.erase(found);
          continue;
        }
        std::unordered_map<std::string_view, const ContributionPiece*> old;
        for (const ContributionPiece& piece : oldTable.parts) old.emplace(piece.name, &piece);
        for (const ContributionPiece& piece : table.parts) {
          const auto same = old.find(piece.name);
          if (same == old.end() || !same->second->Same(piece)) changed.insert(std::string(piece.name));
          if (same != old.end()) old.erase(same);
        }
        for (const auto& [name, piece] : old) changed.insert(std::string(name));
        if (!table.rest.Same(oldTable.rest)) modes = true;
      }
      if (found != before.end()) before.erase(found);
    }
    // Sources that give nothing now.
    for (const auto& [source, entry] : before) {
      if (!allParts(entry)) lost = true;
      modes = true;
    }
    // Or the same contributions in another order.
    if (lost || (changed.empty() && !modes)) full = true;
  }
  if (!full) {
    // Files that are gone, or that someone else wrote since.
    for (const RunFileRecord& file : old_.runFiles.files) {
      const std::string path = RunOutput::PathOf(pages.RootFolder(), file.name);
      if (file.stamp && rtl::StampOf(path) == file.stamp) continue;
      if (file.fromPart) {
        changed.insert(file.part);
      } else {
        modes = true;
      }
    }
    if (old_.head.pageList != head_.pageList) modes = true;
    // The modes are the stylesheet's: a changed stylesheet or module may
    // make other files from the same data.
    for (std::size_t i = 0; i < old_.records.size() && !modes; ++i) {
      const UpdateRecord& record = old_.records[i];
      for (std::uint32_t k = 0; k < record.stylesheets && !modes; ++k) {
        if (!InputUnchanged(record.inputs[k])) modes = true;
      }
    }
    for (const RunFileRecord& file : old_.runFiles.files) {
      if (file.fromPart ? !changed.contains(file.part) : !modes) standing_.push_back(file);
      if (file.fromPart && !changed.contains(file.part)) plan.standing.insert(file.name);
    }
    if (changed.empty() && !modes) return false;
  }
  plan.modes = full || modes;
  const auto wanted = [&](std::string_view name) { return full || changed.contains(std::string(name)); };
  for (const Entry& entry : now) {
    RunContribution contribution;
    contribution.made = true;
    if (entry.held) {
      for (const xmlsvc::ResultPart& part : entry.held->parts.parts) {
        if (wanted(part.name)) contribution.parts.parts.push_back(part);
      }
      if (plan.modes) contribution.parts.rest = entry.held->parts.rest;
    } else {
      if (!ReadTable(entry.contribution, table, bytes)) {
        damaged = true;
        return false;
      }
      for (const ContributionPiece& piece : table.parts) {
        if (!wanted(piece.name)) continue;
        xmlsvc::ResultPart& part = contribution.parts.parts.emplace_back();
        std::string pieceBytes;
        if (!ReadPiece(entry.contribution, piece, pieceBytes) ||
            !DecodePart(piece.name, pieceBytes, part)) {
          damaged = true;
          return false;
        }
      }
      if (plan.modes && !ReadPiece(entry.contribution, table.rest, contribution.parts.rest)) {
        damaged = true;
        return false;
      }
    }
    if (contribution.parts.parts.empty() && !plan.modes) continue;
    output.Add(entry.stylesheetPath, entry.page, contribution);
  }
  given_.clear();
  return true;
}

std::vector<std::string> UpdateRun::RemoveVanishedRunFiles(const RunFilesPlan& plan,
                                                        const std::string& root) {
  std::vector<std::string> removed;
  // As for pages: only on the state of a run with the same keys, folder and
  // mask, and only files whose stamp says nobody has touched them since.
  if (!reason_.empty() || !log_ || !old_.runFiles.present) return removed;
  std::set<std::string_view> made;
  for (const RunFileRecord& file : standing_) made.insert(file.name);
  for (const RunFilesPlan::Written& written : plan.written) made.insert(written.name);
  for (const RunFileRecord& file : old_.runFiles.files) {
    if (made.contains(file.name) || !file.stamp) continue;
    // A file of the modes is missing from this run's only when they ran.
    if (!file.fromPart && !(plan.modes && plan.listed)) continue;
    std::string path = RunOutput::PathOf(root, file.name);
    if (rtl::StampOf(path) != file.stamp) continue;
    rtl::DeleteFileQuietly(path);
    if (!rtl::FileExists(path)) removed.push_back(std::move(path));
  }
  return removed;
}

void UpdateRun::RecordRunFiles(const RunFilesPlan& plan) {
  if (!log_) return;
  // Nothing to add to a state that the run left as it was.
  if (keptFile_ && plan.written.empty() && sequence_ == old_.runFiles.sequence &&
      old_.runFiles.present && standing_.size() == old_.runFiles.files.size()) {
    return;
  }
  RunFilesRecord runFiles;
  runFiles.present = true;
  runFiles.sequence = sequence_;
  runFiles.files = standing_;
  for (const RunFilesPlan::Written& written : plan.written) {
    runFiles.files.push_back({written.name, written.part, written.fromPart,
                              written.ours ? rtl::StampOf(written.path) : Stamp()});
  }
  try {
    log_->Append(EncodeRunFiles(runFiles));
  } catch (const rtl::Exception& e) {
    notSaved_ = e.Message();
    log_.reset();
  }
}

void UpdateRun::Forget() {
  log_.reset();
  parts_.reset();
  rtl::DeleteFileQuietly(stateFile_);
}

void UpdateRun::Record(FileJob& job, bool sourceRewritten) {
  Append(job, sourceRewritten);
  job.contribution = RunContribution();
}

void UpdateRun::Append(FileJob& job, bool sourceRewritten) {
  const bool gives = job.contribution.made && !job.outputName.empty();
  if (!log_) {
    // The state could not take it: kept for the run files all the same.
    if (keeping_ && gives) {
      given_.insert_or_assign(job.fileName,
                              Given{job.stylesheetPath, job.outputName, {},
                                    std::make_unique<RunContribution>(std::move(job.contribution))});
    }
    return;
  }
  try {
    std::string bytes;
    UpdateRecord record;
    if (gives) {
      // The pieces before the record that points at them.
      EncodedContribution encoded = EncodeContribution(job.contribution);
      record.contribution.offset = parts_->Size();
      record.contribution.length = encoded.bytes.size();
      record.contribution.tableLength = encoded.tableLength;
      record.contribution.tableHash = encoded.tableHash;
      parts_->Append(encoded.bytes);
      given_.insert_or_assign(job.fileName,
                              Given{job.stylesheetPath, job.outputName, record.contribution, {}});
    }
    record.source = job.fileName;
    record.sourceStamp = sourceRewritten ? rtl::StampOf(job.fileName) : job.sourceStamp;
    record.page = job.outputName;
    if (!record.page.empty()) record.pageStamp = rtl::StampOf(record.page);
    record.usesPageList = job.usesPageList;
    if (!job.stylesheetPath.empty()) {
      record.inputs.push_back(InputIndex(job.stylesheetPath, nullptr, bytes));
    }
    for (const std::string& module : job.modules) {
      record.inputs.push_back(InputIndex(module, nullptr, bytes));
    }
    record.stylesheets = static_cast<std::uint32_t>(record.inputs.size());
    for (const std::string& read : job.documentsRead) {
      record.inputs.push_back(InputIndex(read, nullptr, bytes));
    }
    bytes += EncodeRecord(record);
    log_->Append(bytes);
  } catch (const rtl::Exception& e) {
    // The files from here on have no record: the next run converts them.
    notSaved_ = e.Message();
    log_.reset();
    if (gives && !given_.contains(job.fileName)) {
      given_.insert_or_assign(job.fileName,
                              Given{job.stylesheetPath, job.outputName, {},
                                    std::make_unique<RunContribution>(std::move(job.contribution))});
    }
  }
}

}  // namespace engine
