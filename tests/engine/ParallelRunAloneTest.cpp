// The worker pool alone, with a fake step: commit order, the window, stop
// requests, failures and abandoning. Threads meet on gates, never on sleeps.
#include "engine/ParallelRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "rtl/Exceptions.h"

namespace {

using engine::FileJob;
using engine::FileStep;
using engine::ParallelRun;

// Opens once; waiters pass from then on.
class Gate {
 public:
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

int Index(const FileJob& job) {
  return std::stoi(job.fileName);
}

// A step that counts the files it began, makes each a page in the run's
// block pool, as the real step does, and runs `prepare`.
class FakeStep final : public FileStep {
 public:
  using Prepare_ = std::function<void(FileJob&)>;
  FakeStep(Prepare_ prepare, std::atomic<int>& begun, rtl::BlockPool& pages)
      : prepare_(std::move(prepare)), begun_(begun), pages_(pages) {}
  void Prepare(FileJob& job) override {
    ++begun_;
    job.page = rtl::BlockStream(pages_);
    job.page.Write(job.fileName.data(), job.fileName.size());
    prepare_(job);
  }

 private:
  Prepare_ prepare_;
  std::atomic<int>& begun_;
  rtl::BlockPool& pages_;
};

struct Harness {
  std::atomic<int> begun{0};
  std::atomic<bool> stop{false};
  std::vector<int> committed;  // adding thread only
  std::function<void(FileJob&)> prepare = [](FileJob&) {};
  std::function<bool(FileJob&)> commit = [](FileJob&) { return true; };

  std::unique_ptr<ParallelRun> Start(int workers) {
    return std::make_unique<ParallelRun>(
        workers,
        [this](rtl::BlockPool& pages) -> std::unique_ptr<FileStep> {
          return std::make_unique<FakeStep>([this](FileJob& job) { prepare(job); }, begun, pages);
        },
        [this](FileJob& job) {
          committed.push_back(Index(job));
          return commit(job);
        },
        [this] { return stop.load(); });
  }
};

TEST(ParallelRunAlone, CommitsInTheOrderFilesWereAddedWhateverOrderTheyFinishIn) {
  // Four files on four workers, each waiting for the one after it: they
  // finish last to first.
  constexpr int kFiles = 4;
  Harness h;
  std::vector<Gate> finished(kFiles);
  h.prepare = [&](FileJob& job) {
    const int i = Index(job);
    if (i + 1 < kFiles) finished[i + 1].Wait();
    finished[i].Open();
  };
  auto run = h.Start(kFiles);
  for (int i = 0; i < kFiles; ++i) ASSERT_TRUE(run->Add(std::to_string(i)));
  EXPECT_TRUE(run->Finish());
  EXPECT_EQ(h.committed, (std::vector<int>{0, 1, 2, 3}));
}

TEST(ParallelRunAlone, NoWorkerRunsFurtherAheadOfTheOldestFileThanTheWindow) {
  for (int workers : {1, 3}) {
    Harness h;
    std::atomic<int> committedCount{0};
    std::atomic<int> furthest{0};
    h.prepare = [&](FileJob& job) {
      const int ahead = Index(job) - committedCount.load();
      if (ahead > furthest.load()) furthest = ahead;
    };
    h.commit = [&](FileJob&) {
      ++committedCount;
      return true;
    };
    auto run = h.Start(workers);
    const int files = 200;
    for (int i = 0; i < files; ++i) ASSERT_TRUE(run->Add(std::to_string(i)));
    EXPECT_TRUE(run->Finish());
    EXPECT_EQ(h.committed.size(), static_cast<std::size_t>(files));
    EXPECT_LT(furthest.load(), static_cast<int>(ParallelRun::kSlotsPerWorker) * workers)
        << workers << " workers";
  }
}

TEST(ParallelRunAlone, AfterAStopRequestNoFileStartsAndNothingMoreIsCommitted) {
  Harness h;
  // The fourth file asks for the stop while it is being prepared, as a
  // signal arriving during its transformation would.
  h.prepare = [&](FileJob& job) {
    if (Index(job) == 3) h.stop = true;
  };
  auto run = h.Start(1);
  bool accepted = true;
  for (int i = 0; i < 50 && accepted; ++i) accepted = run->Add(std::to_string(i));
  EXPECT_FALSE(accepted && run->Finish());
  EXPECT_EQ(h.begun.load(), 4);
  // What was committed before the request is a prefix of the first three.
  ASSERT_LE(h.committed.size(), 3u);
  for (std::size_t i = 0; i < h.committed.size(); ++i) EXPECT_EQ(h.committed[i], int(i));
}

TEST(ParallelRunAlone, WhatAStepThrowsReachesTheCommitOfItsFileAndTheRunGoesOn) {
  Harness h;
  h.prepare = [](FileJob& job) {
    if (Index(job) == 1) throw std::bad_alloc();
    if (Index(job) == 2) throw rtl::Exception("broken");
  };
  std::vector<std::string> outcomes;
  h.commit = [&](FileJob& job) {
    try {
      if (job.loadFailure) std::rethrow_exception(job.loadFailure);
      outcomes.push_back("ok");
    } catch (const std::bad_alloc&) {
      outcomes.push_back("out of memory");
    } catch (const rtl::Exception& e) {
      outcomes.push_back(e.Message());
    }
    return true;
  };
  auto run = h.Start(2);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(run->Add(std::to_string(i)));
  EXPECT_TRUE(run->Finish());
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ok", "out of memory", "broken", "ok"}));
}

TEST(ParallelRunAlone, ACommitThatEndsOrThrowsEndsTheRunWithNothingCommittedAfterIt) {
  {
    Harness h;
    h.commit = [](FileJob& job) { return Index(job) != 2; };
    auto run = h.Start(2);
    bool accepted = true;
    for (int i = 0; i < 30 && accepted; ++i) accepted = run->Add(std::to_string(i));
    if (accepted) {
      EXPECT_FALSE(run->Finish());
    }
    EXPECT_EQ(h.committed, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(run->Add("99"));
  }
  {
    Harness h;
    h.commit = [](FileJob& job) -> bool {
      if (Index(job) == 1) throw std::logic_error("not a file's failure");
      return true;
    };
    auto run = h.Start(2);
    EXPECT_THROW(
        {
          for (int i = 0; i < 30; ++i) run->Add(std::to_string(i));
          run->Finish();
        },
        std::logic_error);
    EXPECT_EQ(h.committed, (std::vector<int>{0, 1}));
    run.reset();  // joins the workers with files still in flight
  }
}

// The pages of files still in flight go back to the pool before it goes.
TEST(ParallelRunAlone, AbandoningARunCommitsNothingOfWhatIsInFlight) {
  Harness h;
  Gate firstMayFinish;
  Gate firstBegun;
  h.prepare = [&](FileJob& job) {
    if (Index(job) != 0) return;
    firstBegun.Open();
    firstMayFinish.Wait();
  };
  auto run = h.Start(1);
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(run->Add(std::to_string(i)));
  firstBegun.Wait();
  std::thread abandon([&] { run.reset(); });
  firstMayFinish.Open();
  abandon.join();
  EXPECT_TRUE(h.committed.empty());
  EXPECT_LE(h.begun.load(), 6);
}

}  // namespace
