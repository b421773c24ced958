// The table bench_convert prints at the end: for each stylesheet, each
// command's median wall time, its ratio to the xsltproc run that does the
// same work (given the page list or not, as the table says), its median CPU time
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
// kVeltraneOverPages is one job writing over the pages of an earlier run.
enum Tool {
  kVeltraneOneJob,
  kVeltraneOverPages,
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
  // Per stylesheet: whether it reads the run's parameters (namespace
  // urn:veltrane:run). Such a stylesheet is compared with its peers given
  // the same page list; one that takes no run parameters with plain runs.
  std::vector<bool> readsPageList;
  std::array<std::string, kToolCount> labels;
  std::array<std::string, kToolCount> absent;  // why a command was not run; empty when it was
  // timings[size][stylesheet][tool]
  std::vector<std::vector<std::array<Timing, kToolCount>>> timings;
  // The libxml2 versions that Veltrane and xsltproc run on, as 21504 for
  // 2.15.4; 0 when unknown.
  int veltraneLibxml = 0;
  int xsltprocLibxml = 0;
  int largeFiles = 0;         // the memory-only run's size; 0 when there was none
  std::vector<Timing> large;  // per stylesheet
};

// The xsltproc run that does the same work as Veltrane with stylesheet
// `style`: given the page list when the stylesheet reads it.
Tool XsltprocPeer(const Results& results, std::size_t style);

// Why `tool` did not run with stylesheet `style` although it is installed
// (it would not do the same work); empty when it ran.
std::string NotTheSameWork(const Results& results, std::size_t style, Tool tool);

// The libxml2 version in a program's --version text: "libxml2 2.15.4"
// (Veltrane) or "Using libxml 20914" (xsltproc); 0 when it names none.
int LibxmlVersionIn(const std::string& text);
// 21504 as "2.15.4".
std::string LibxmlVersionText(int version);

void PrintResults(const Results& results);

}  // namespace benchconvert
