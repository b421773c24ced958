#include <windows.h>

#include <atomic>
#include <csignal>

#include "rtl/Interrupt.h"

namespace rtl {

namespace {

std::atomic<int> requested{0};
// Set to wake WaitForInterrupt; it resets itself as the wait ends.
std::atomic<HANDLE> wake{nullptr};

void Wake() {
  if (HANDLE event = wake.load()) ::SetEvent(event);
}

// Runs on a thread of its own that the system starts for the event. Ctrl-C
// counts as SIGINT; Ctrl-Break, closing the console, logging off and
// shutting down as SIGTERM, so that the exit code is the same as on POSIX.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  const int signal = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
  int none = 0;
  requested.compare_exchange_strong(none, signal);
  Wake();
  return TRUE;
}

}  // namespace

void InstallInterruptHandlers() {
  if (!wake.load()) wake.store(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int InterruptSignal() {
  return requested.load(std::memory_order_relaxed);
}

int WaitForInterrupt() {
  HANDLE event = wake.load();
  if (event && requested.load() == 0) ::WaitForSingleObject(event, INFINITE);
  return requested.load();
}

void ReleaseInterruptWait() {
  Wake();
}

}  // namespace rtl
