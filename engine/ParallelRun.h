// Converts files on several worker threads while everything that depends on
// the order of files (events, counters, writing pages and sources) happens
// on the thread that walks, in walk order.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileWorker.h"

namespace engine {

class ParallelRun {
 public:
  // Commits one prepared file on the walking thread; returns false to end
  // the run.
  using Commit = std::function<bool(PreparedFile&)>;

  // Starts `workers` threads. `settings` must outlive the object.
  ParallelRun(int workers, const RunSettings& settings, Commit commit);
  // Abandons whatever is still in flight (nothing of it is committed) and
  // joins the workers.
  ~ParallelRun();
  ParallelRun(const ParallelRun&) = delete;
  ParallelRun& operator=(const ParallelRun&) = delete;

  // Hands over the next file in walk order; commits those before it that
  // are ready, waiting while too many are in flight. Returns false once a
  // commit has ended the run. Walking thread only.
  bool Add(const std::string& fileName);
  // Commits everything still in flight, in order, stopping early when
  // `keepGoing` says so or a commit ends the run. Walking thread only.
  bool Finish(const std::function<bool()>& keepGoing);

 private:
  struct Slot {
    PreparedFile file;
    bool done = false;
  };

  // Files of very different sizes take very different times, so a worker
  // may run far ahead of the oldest file in flight; a short window would
  // leave it idle behind one large file. The window is bounded by a count
  // and by the bytes of finished results waiting for their commit, so
  // memory does not grow with the tree.
  static constexpr std::size_t kSlotsPerWorker = 16;
  static constexpr std::size_t kWaitingBytesLimit = std::size_t{64} << 20;

  static std::size_t ResultBytes(const PreparedFile& file);
  // True when the walking thread must wait for the oldest file.
  bool WindowFull();

  void WorkerLoop();
  // Commits the oldest file, waiting for it when `wait` is set. False when
  // nothing was committed or the commit ended the run (see stopped_).
  bool CommitOldest(bool wait);
  void StopWorkers();

  const RunSettings& settings_;
  Commit commit_;
  const std::size_t maxInFlight_;
  bool ended_ = false;  // a commit returned false; walking thread only

  // Finished pages wait for their commit in blocks of this pool, apart
  // from the memory that the workers allocate and free file after file.
  // Declared before the slots, which give their blocks back to it.
  rtl::BlockPool pagePool_;
  std::mutex mutex_;
  std::condition_variable workAvailable_;
  std::condition_variable workDone_;
  std::deque<std::shared_ptr<Slot>> inFlight_;  // walk order; walking thread
  std::deque<std::shared_ptr<Slot>> waiting_;   // not yet taken by a worker
  bool stopping_ = false;
  std::size_t finishedBytes_ = 0;  // results done and not yet committed
  std::vector<std::thread> threads_;
};

}  // namespace engine
