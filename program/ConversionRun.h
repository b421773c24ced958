// The run objects (the converter and its console event sink) and the
// conversion run that uses them.
#pragma once

#include <memory>

#include "program/CommandLine.h"

namespace program {

class TRunObjects {
 public:
  // Creates the converter, then the event sink.
  TRunObjects();
  // Frees the event sink first, then the converter.
  ~TRunObjects();
  TRunObjects(const TRunObjects&) = delete;
  TRunObjects& operator=(const TRunObjects&) = delete;

  // Converts what the options name and writes the summary line. Returns
  // the exit code: 0, or 2 in strict mode when any file failed, or 128 + the
  // signal that interrupted the run (which then ends without a summary).
  int Run(const TOptions& options);

 private:
  struct Objects;
  std::unique_ptr<Objects> objects_;
};

}  // namespace program
