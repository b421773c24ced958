/*
 * Runs a thread that waits for an interrupt, asks the transformations to stop, and ends the
 * process if the run outlasts the grace period. The destructor sets runEnded_ under the mutex,
 * wakes both places where the thread may wait, and joins it.
 */
#include "program/InterruptWatch.h"

#include <atomic>

#include "rtl/InFlight.h"
#include "rtl/Interrupt.h"
#include "xmlsvc/XmlServices.h"

namespace program {

namespace {

std::atomic<long long> defaultGraceMs{2000};

}  // namespace

InterruptWatch::InterruptWatch(std::chrono::milliseconds grace)
    : grace_(grace), thread_([this] { Watch(); }) {}

InterruptWatch::~InterruptWatch() {
  {
    std::lock_guard lock(mutex_);
    runEnded_ = true;
  }
  ended_.notify_all();
  rtl::ReleaseInterruptWait();
  thread_.join();
}

std::chrono::milliseconds InterruptWatch::DefaultGrace() {
  return std::chrono::milliseconds(defaultGraceMs.load());
}

void InterruptWatch::SetDefaultGrace(std::chrono::milliseconds grace) {
  defaultGraceMs.store(grace.count());
}

void InterruptWatch::Watch() {
  int signal = 0;
  for (;;) {
    signal = rtl::WaitForInterrupt();
    if (signal != 0) break;
    // Woken without a signal: the thread leaves only if the run has ended, otherwise it waits
    // again.
    std::lock_guard lock(mutex_);
    if (runEnded_) return;
  }
  xmlsvc::StopTransformations();
  std::unique_lock lock(mutex_);
  // The predicate also catches a run that ended before this wait began, whose notification would
  // otherwise be missed.
  if (ended_.wait_for(lock, grace_, [this] { return runEnded_; })) return;
  rtl::EndAtOnce(128 + signal);
}

}  // namespace program
