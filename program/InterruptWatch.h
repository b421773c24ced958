// What happens while a run goes on after Ctrl-C or SIGTERM: the running
// transformations are asked to stop, and a run that has still not ended
// after a grace period (a long XPath expression, which libxslt does not
// interrupt) removes its temporary files and ends the process anyway, with
// the exit code 128 + the signal and no summary.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace program {

// Watches from the start of a run (after rtl::InstallInterruptHandlers) to
// its end, on a thread of its own.
class InterruptWatch {
 public:
  explicit InterruptWatch(std::chrono::milliseconds grace = DefaultGrace());
  // The run has ended: the watch ends too, and nothing is stopped any more.
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Two seconds, unless a test has set another with SetDefaultGrace.
  static std::chrono::milliseconds DefaultGrace();
  static void SetDefaultGrace(std::chrono::milliseconds grace);

 private:
  void Watch();

  std::chrono::milliseconds grace_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool runEnded_ = false;
  std::thread thread_;
};

}  // namespace program
