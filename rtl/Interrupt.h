// The user's request to end a run early (Ctrl-C, a termination signal).
#pragma once

namespace rtl {

// Turns SIGINT and SIGTERM into a request instead of an immediate end.
// Call once, from the main thread.
void InstallInterruptHandlers();

// The signal that asked the run to end, 0 while none has. Safe from any
// thread.
int InterruptSignal();

}  // namespace rtl
