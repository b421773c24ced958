// The user's request to end a run early (Ctrl-C, a termination signal).
#pragma once

namespace rtl {

// Turns SIGINT and SIGTERM into a request instead of an immediate end.
// Call from the main thread; calling it again changes nothing.
void InstallInterruptHandlers();

// The signal that asked the run to end, 0 while none has. Safe from any
// thread, and cheap enough to ask before each step of work.
int InterruptSignal();

// Blocks until a request arrives or ReleaseInterruptWait is called, and
// returns InterruptSignal(). A call may also return early without either;
// the caller checks what it waits for again. Needs InstallInterruptHandlers.
// For one waiting thread at a time.
int WaitForInterrupt();

// Wakes WaitForInterrupt. Safe from any thread.
void ReleaseInterruptWait();

}  // namespace rtl
