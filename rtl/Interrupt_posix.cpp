#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "rtl/Interrupt.h"

namespace rtl {

namespace {

std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

// A byte written here wakes WaitForInterrupt: write() is one of the few
// calls a signal handler may make.
int wakeRead = -1;
std::atomic<int> wakeWrite{-1};

void Wake() {
  const int fd = wakeWrite.load();
  if (fd < 0) return;
  const int saved = errno;
  const char byte = 0;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] ssize_t written = ::write(fd, &byte, 1);
  errno = saved;
}

void OnSignal(int signal) {
  int none = 0;
  requested.compare_exchange_strong(none, signal);
  Wake();
}

}  // namespace

void InstallInterruptHandlers() {
  if (wakeWrite.load() < 0) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      // Only the writing end must never block.
      ::fcntl(fds[0], F_SETFL, 0);
      wakeRead = fds[0];
      wakeWrite.store(fds[1]);
    }
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes are retried by the callers.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int InterruptSignal() {
  return requested.load(std::memory_order_relaxed);
}

int WaitForInterrupt() {
  if (wakeRead < 0) {
    // Without the pipe, the caller looks again every tenth of a second.
    ::usleep(100000);
    return requested.load();
  }
  char byte;
  while (requested.load() == 0 && ::read(wakeRead, &byte, 1) < 0 &&
         errno == EINTR) {
  }
  return requested.load();
}

void ReleaseInterruptWait() {
  Wake();
}

}  // namespace rtl
