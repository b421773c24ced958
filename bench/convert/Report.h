// The table bench_convert prints at the end: for each stylesheet, each
// command's median wall time, its ratio to xsltproc's, its median CPU time
// and its peak memory at each tree size; then the targets and Veltrane's
// peak memory across sizes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/convert/Measure.h"

namespace benchconvert {

// kXsltprocWithList is xsltproc handed the run's list of pages, as Veltrane
// hands it to every stylesheet: the same work for a stylesheet that uses it.
enum Tool {
  kVeltraneOneJob,
  kVeltraneAllCores,
  kXsltproc,
  kXsltprocWithList,
  kSaxon,
  kXmllint,
  kToolCount
};

struct Results {
  std::vector<int> sizes;
  std::vector<std::uintmax_t> sizeBytes;  // the tree's source bytes, per size
  std::vector<std::string> stylesheets;   // names as shown
  std::array<std::string, kToolCount> labels;
  std::array<std::string, kToolCount> absent;  // why a command was not run; empty when it was
  // timings[size][stylesheet][tool]
  std::vector<std::vector<std::array<Timing, kToolCount>>> timings;
  int largeFiles = 0;         // the memory-only run's size; 0 when there was none
  std::vector<Timing> large;  // per stylesheet
};

void PrintResults(const Results& results);

}  // namespace benchconvert
