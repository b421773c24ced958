// The temporary files that the process is writing, kept so that a run that
// must end at once leaves none of them behind, and the writes that it must
// not cut short. Thread-safe.
#pragma once

#include <string>

namespace rtl {

// Held while a temporary file is made and recorded, and while a file is
// rewritten: EndAtOnce waits until none is held and lets no new one begin.
// A thread may nest them.
class WriteInFlight {
 public:
  WriteInFlight();
  ~WriteInFlight();
  WriteInFlight(const WriteInFlight&) = delete;
  WriteInFlight& operator=(const WriteInFlight&) = delete;
};

// A temporary file (never a backup) that EndAtOnce removes unless it is
// forgotten first, once renamed or removed. Record it under a WriteInFlight.
void RecordTemporaryFile(const std::string& path);
void ForgetTemporaryFile(const std::string& path);

// Waits for every WriteInFlight, removes the temporary files recorded and
// nothing else, and ends the process with `exitCode`, running no destructors
// and writing nothing more. Never call it while holding a WriteInFlight.
[[noreturn]] void EndAtOnce(int exitCode);

}  // namespace rtl
