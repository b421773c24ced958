#include "engine/ParallelRun.h"

namespace engine {

ParallelRun::ParallelRun(int workers, const RunSettings& settings, Commit commit)
    : settings_(settings),
      commit_(std::move(commit)),
      maxInFlight_(kSlotsPerWorker * static_cast<std::size_t>(workers)) {
  threads_.reserve(static_cast<std::size_t>(workers));
  try {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { WorkerLoop(); });
  } catch (...) {
    StopWorkers();
    throw;
  }
}

ParallelRun::~ParallelRun() {
  StopWorkers();
}

void ParallelRun::StopWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  workAvailable_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void ParallelRun::WorkerLoop() {
  FileWorker worker(settings_, pagePool_);
  for (;;) {
    std::shared_ptr<Slot> slot;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      workAvailable_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      slot = std::move(waiting_.front());
      waiting_.pop_front();
    }
    worker.Prepare(slot->file);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot->done = true;
      finishedBytes_ += ResultBytes(slot->file);
    }
    workDone_.notify_all();
  }
}

bool ParallelRun::Add(const std::string& fileName) {
  if (ended_) return false;
  auto slot = std::make_shared<Slot>();
  slot->file.fileName = fileName;
  inFlight_.push_back(slot);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back(std::move(slot));
  }
  workAvailable_.notify_one();
  // Commit what is ready; beyond the limits, wait for the oldest.
  while (!inFlight_.empty() && CommitOldest(WindowFull())) {
  }
  return !ended_;
}

bool ParallelRun::Finish(const std::function<bool()>& keepGoing) {
  while (!inFlight_.empty() && keepGoing()) {
    if (!CommitOldest(true)) break;
  }
  return !ended_;
}

std::size_t ParallelRun::ResultBytes(const PreparedFile& file) {
  return file.page.Size() + file.sourceText.size();
}

bool ParallelRun::WindowFull() {
  if (inFlight_.size() >= maxInFlight_) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  return finishedBytes_ > kWaitingBytesLimit;
}

bool ParallelRun::CommitOldest(bool wait) {
  std::shared_ptr<Slot> slot = inFlight_.front();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wait) {
      workDone_.wait(lock, [&] { return slot->done; });
    } else if (!slot->done) {
      return false;
    }
    finishedBytes_ -= ResultBytes(slot->file);
  }
  inFlight_.pop_front();
  if (!commit_(slot->file)) {
    ended_ = true;
    return false;
  }
  return true;
}

}  // namespace engine
