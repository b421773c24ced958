#include "engine/UpdateRun.h"

#include <algorithm>

#include "engine/FileJob.h"
#include "engine/OutputGuard.h"
#include "engine/RunOutput.h"
#include "engine/RunPages.h"
#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/PrivateFile.h"
#include "rtl/SafeFiles.h"

namespace engine {

UpdateRun::UpdateRun(std::string stateFile, StateHead head)
    : stateFile_(std::move(stateFile)), head_(std::move(head)) {}

UpdateRun::~UpdateRun() = default;

void UpdateRun::Load() {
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
  recordOf_.reserve(old_.records.size());
  // A source recorded twice keeps its later record.
  for (std::size_t i = 0; i < old_.records.size(); ++i) {
    recordOf_.insert_or_assign(std::string_view(old_.records[i].source), i);
  }
  inputState_.assign(old_.inputs.size(), 0);
  found_.assign(old_.records.size(), false);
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
                                              std::uint64_t pageList) {
  const auto found = recordOf_.find(source);
  if (found == recordOf_.end()) return nullptr;
  found_[found->second] = true;
  const UpdateRecord& record = old_.records[found->second];
  if (record.page != page || (record.usesPageList && old_.head.pageList != pageList)) {
    return nullptr;
  }
  if (!record.sourceStamp || rtl::StampOf(source) != record.sourceStamp) return nullptr;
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
  const bool keepFile = trusted && old_.head.pageList == pageList && !upToDate_.empty() &&
                        kept_.size() == upToDate_.size() && kept_.size() == old_.records.size();
  head_.pageList = pageList;
  std::string bytes;
  if (trusted) {
    // The old inputs keep their indices, so that the records that stay are
    // copied as they are; only those found unchanged serve new records.
    for (std::uint32_t i = 0; i < inputState_.size(); ++i) {
      if (inputState_[i] == 1) inputIndex_.try_emplace(old_.inputs[i].path, i);
    }
    nextInput_ = static_cast<std::uint32_t>(old_.inputs.size());
    if (!keepFile) {
      bytes = EncodeHead(head_);
      for (const StampedInput& input : old_.inputs) bytes += input.block;
      for (const UpdateRecord* record : kept_) bytes += record->block;
    }
  } else {
    bytes = EncodeHead(head_);
  }
  try {
    if (!bytes.empty()) {
      // Closed before it is opened again to be appended to.
      rtl::OutputFile file(stateFile_);
      file.Stream().Write(bytes.data(), bytes.size());
      file.Commit();
    }
    log_ = std::make_unique<rtl::AppendingFile>(stateFile_);
  } catch (const rtl::Exception& e) {
    // Without a state that holds them, nothing may be taken as up to date.
    notSaved_ = e.Message();
    log_.reset();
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

void UpdateRun::AddContributions(const std::vector<std::string>& sources, const RunPages& pages,
                                 RunOutput& output) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (UpToDate(i)) {
      const UpdateRecord& record = *kept_[kept++];
      RunContribution contribution;
      if (!DecodeContribution(record.contributionBytes, contribution) || !contribution.made) {
        continue;
      }
      const std::string page = pages.PagePath(record.page);
      if (!RunPages::Listable(page)) continue;
      output.Add(record.stylesheets > 0 ? old_.inputs[record.inputs.front()].path : std::string(),
                 page, contribution);
    } else if (auto found = given_.find(sources[i]); found != given_.end()) {
      const Given& given = found->second;
      const std::string page = pages.PagePath(given.page);
      if (RunPages::Listable(page)) output.Add(given.stylesheetPath, page, given.contribution);
    }
  }
  given_.clear();
}

void UpdateRun::Record(FileJob& job, bool sourceRewritten) {
  Append(job, sourceRewritten);
  if (job.contribution.made && !job.outputName.empty()) {
    given_.insert_or_assign(job.fileName,
                            Given{job.stylesheetPath, job.outputName, std::move(job.contribution)});
  }
}

void UpdateRun::Append(const FileJob& job, bool sourceRewritten) {
  if (!log_) return;
  try {
    std::string bytes;
    UpdateRecord record;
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
    record.contribution = job.contribution;
    bytes += EncodeRecord(record);
    log_->Append(bytes);
  } catch (const rtl::Exception& e) {
    // The files from here on have no record: the next run converts them.
    notSaved_ = e.Message();
    log_.reset();
  }
}

}  // namespace engine
