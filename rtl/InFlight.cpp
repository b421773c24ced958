#include "rtl/InFlight.h"

#include <cstdlib>
#include <unordered_set>

#include "rtl/FileSystem.h"
#include "rtl/Mutex.h"

namespace rtl {

namespace {

struct InFlight {
  Mutex mutex;
  CondVar idle;  // writes reached 0, or ending was set
  int writes VT_GUARDED_BY(mutex) = 0;
  bool ending VT_GUARDED_BY(mutex) = false;
  std::unordered_set<std::string> temporaries VT_GUARDED_BY(mutex);
};

InFlight& State() {
  // Never destroyed: a worker may still write while the process ends.
  static InFlight* state = new InFlight;
  return *state;
}

thread_local int nesting = 0;

}  // namespace

WriteInFlight::WriteInFlight() {
  if (nesting++ > 0) return;
  InFlight& state = State();
  MutexLock lock(state.mutex);
  // Once the process ends, no write begins; this thread waits for the end.
  while (state.ending) state.idle.Wait(state.mutex);
  ++state.writes;
}

WriteInFlight::~WriteInFlight() {
  if (--nesting > 0) return;
  InFlight& state = State();
  MutexLock lock(state.mutex);
  if (--state.writes == 0) state.idle.NotifyAll();
}

void RecordTemporaryFile(const std::string& path) {
  InFlight& state = State();
  MutexLock lock(state.mutex);
  state.temporaries.insert(path);
}

void ForgetTemporaryFile(const std::string& path) {
  InFlight& state = State();
  MutexLock lock(state.mutex);
  state.temporaries.erase(path);
}

void EndAtOnce(int exitCode) {
  InFlight& state = State();
  // Held until the process ends: no temporary file is recorded or forgotten
  // after this one's list is read.
  state.mutex.Lock();
  state.ending = true;
  while (state.writes > 0) state.idle.Wait(state.mutex);
  for (const std::string& path : state.temporaries) DeleteFileQuietly(path);
  std::_Exit(exitCode);
}

}  // namespace rtl
