// Catches everything written to standard output and standard error (the file
// descriptors themselves, so also what a C library prints) while it lives.
#pragma once

#include <string>

namespace testsupport {

class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // Puts the console back and returns what was written meanwhile.
  std::string Finish();

 private:
  int savedOut_ = -1;
  int savedErr_ = -1;
  int file_ = -1;
};

}  // namespace testsupport
