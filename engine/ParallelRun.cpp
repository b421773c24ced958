/*
 * Prepares files on worker threads and hands the results back in the order the files were added.
 * Each file is one slot shared by two queues: a worker takes it from the waiting queue, while the
 * adding thread keeps it in its own queue until the commit. The done flag, set under the mutex,
 * passes the job from one side to the other. Once a commit refuses or the adding thread meets a
 * stop while committing, the run stays ended.
 */
#include "engine/ParallelRun.h"

namespace engine {

ParallelRun::ParallelRun(int workers, MakeStep makeStep, Commit commit,
                         StopRequested stopRequested)
    : makeStep_(std::move(makeStep)),
      commit_(std::move(commit)),
      stopRequested_(std::move(stopRequested)),
      maxInFlight_(kSlotsPerWorker * static_cast<std::size_t>(workers)) {
  threads_.reserve(static_cast<std::size_t>(workers));
  try {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { WorkerLoop(); });
  } catch (...) {
    // No destructor runs for an object whose constructor throws, and destroying a joinable thread
    // ends the program, so the threads already started are joined here.
    StopWorkers();
    throw;
  }
}

ParallelRun::~ParallelRun() {
  StopWorkers();
}

void ParallelRun::StopWorkers() {
  {
    rtl::MutexLock lock(mutex_);
    stopping_ = true;
    AbandonWaiting();
  }
  workAvailable_.NotifyAll();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void ParallelRun::AbandonWaiting() {
  for (const std::shared_ptr<Slot>& slot : waiting_) {
    slot->abandoned = true;
    // Marked done as well, or an adding thread waiting for this slot would never leave its wait to
    // see it abandoned.
    slot->done = true;
  }
  waiting_.clear();
  workDone_.NotifyAll();
}

void ParallelRun::WorkerLoop() {
  std::unique_ptr<FileStep> step = makeStep_(pagePool_);
  for (;;) {
    std::shared_ptr<Slot> slot;
    {
      rtl::MutexLock lock(mutex_);
      while (!stopping_ && waiting_.empty()) workAvailable_.Wait(mutex_);
      if (stopping_) return;
      if (stopRequested_()) {
        AbandonWaiting();
        continue;
      }
      slot = std::move(waiting_.front());
      waiting_.pop_front();
    }
    try {
      step->Prepare(slot->job);
    } catch (...) {
      // Carried in the job, because an exception leaving the thread's function would end the
      // program.
      slot->job.loadFailure = std::current_exception();
    }
    {
      rtl::MutexLock lock(mutex_);
      slot->done = true;
      finishedBytes_ += ResultBytes(slot->job);
    }
    workDone_.NotifyAll();
  }
}

bool ParallelRun::Add(const std::string& fileName) {
  if (ended_ || stopRequested_()) return false;
  auto slot = std::make_shared<Slot>();
  slot->job.fileName = fileName;
  inFlight_.push_back(slot);
  {
    rtl::MutexLock lock(mutex_);
    waiting_.push_back(std::move(slot));
  }
  workAvailable_.NotifyOne();
  // Commit what is ready; beyond the limits, wait for the oldest.
  while (!inFlight_.empty() && CommitOldest(WindowFull())) {
  }
  return !ended_;
}

bool ParallelRun::Finish() {
  while (!inFlight_.empty() && CommitOldest(true)) {
  }
  return !ended_;
}

std::size_t ParallelRun::ResultBytes(const FileJob& job) {
  return job.page.Size() + job.sourceText.size();
}

bool ParallelRun::WindowFull() {
  if (inFlight_.size() >= maxInFlight_) return true;
  rtl::MutexLock lock(mutex_);
  return finishedBytes_ > kWaitingBytesLimit;
}

bool ParallelRun::CommitOldest(bool wait) {
  if (ended_) return false;
  std::shared_ptr<Slot> slot = inFlight_.front();
  {
    rtl::MutexLock lock(mutex_);
    if (!slot->done && !wait) return false;
    while (!slot->done) workDone_.Wait(mutex_);
    // Taken off before the commit, which may change the job and with it the size counted here.
    finishedBytes_ -= ResultBytes(slot->job);
  }
  // A file whose preparation began before the stop request may have been
  // cut short by it: nothing after the request is committed.
  if (slot->abandoned || stopRequested_()) {
    ended_ = true;
    return false;
  }
  inFlight_.pop_front();
  if (!commit_(slot->job)) {
    ended_ = true;
    return false;
  }
  return true;
}

}  // namespace engine
