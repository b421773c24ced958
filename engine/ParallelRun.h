// Prepares files on several worker threads while everything that depends on
// the order of files (events, counters, writing pages and sources) happens
// on the thread that adds them, in the order they were added.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileJob.h"
#include "rtl/BlockStream.h"
#include "rtl/Mutex.h"

namespace engine {

class ParallelRun {
 public:
  // Makes the step of one worker, on that worker's thread; its pages are
  // made in blocks of the pool it is given.
  using MakeStep = std::function<std::unique_ptr<FileStep>(rtl::BlockPool&)>;
  // Commits one prepared file on the adding thread; returns false to end
  // the run.
  using Commit = std::function<bool(FileJob&)>;
  // True once the run is asked to stop: no file starts after that, and
  // nothing more is committed. Called from every thread.
  using StopRequested = std::function<bool()>;

  // Starts `workers` threads.
  ParallelRun(int workers, MakeStep makeStep, Commit commit, StopRequested stopRequested);
  // Abandons whatever is still in flight (nothing of it is committed) and
  // joins the workers once they have finished the file they are on.
  ~ParallelRun();
  ParallelRun(const ParallelRun&) = delete;
  ParallelRun& operator=(const ParallelRun&) = delete;

  // Hands over the next file; commits those before it that are ready,
  // waiting while too many are in flight. Returns false once a commit has
  // ended the run or a stop was requested. Adding thread only.
  bool Add(const std::string& fileName);
  // Commits everything still in flight, in order, unless a commit ends the
  // run or a stop is requested. Adding thread only.
  bool Finish();

  // Files of very different sizes take very different times, so a worker
  // may run far ahead of the oldest file in flight; a short window would
  // leave it idle behind one large file. The window is bounded by a count
  // and by the bytes of finished results waiting for their commit, so
  // memory does not grow with the tree.
  static constexpr std::size_t kSlotsPerWorker = 16;
  static constexpr std::size_t kWaitingBytesLimit = std::size_t{64} << 20;

 private:
  struct Slot {
    FileJob job;
    bool done = false;       // guarded by mutex_
    bool abandoned = false;  // never prepared: the run stopped first
  };

  static std::size_t ResultBytes(const FileJob& job);
  // True when the adding thread must wait for the oldest file.
  bool WindowFull() VT_EXCLUDES(mutex_);

  void WorkerLoop();
  // Marks every file not yet taken as abandoned.
  void AbandonWaiting() VT_REQUIRES(mutex_);
  // Commits the oldest file, waiting for it when `wait` is set. False when
  // nothing was committed or the run has ended (see ended_).
  bool CommitOldest(bool wait) VT_EXCLUDES(mutex_);
  void StopWorkers() VT_EXCLUDES(mutex_);

  MakeStep makeStep_;
  Commit commit_;
  StopRequested stopRequested_;
  const std::size_t maxInFlight_;
  bool ended_ = false;  // adding thread only

  // Finished pages wait for their commit in blocks of this pool, apart
  // from the memory that the workers allocate and free file after file.
  // Declared before the slots' owners, which give their blocks back to it.
  rtl::BlockPool pagePool_;
  std::deque<std::shared_ptr<Slot>> inFlight_;  // in order; adding thread only
  rtl::Mutex mutex_;
  rtl::CondVar workAvailable_;
  rtl::CondVar workDone_;
  std::deque<std::shared_ptr<Slot>> waiting_ VT_GUARDED_BY(mutex_);  // not yet taken
  bool stopping_ VT_GUARDED_BY(mutex_) = false;
  std::size_t finishedBytes_ VT_GUARDED_BY(mutex_) = 0;  // done, not yet committed
  std::vector<std::thread> threads_;  // adding thread only
};

}  // namespace engine
