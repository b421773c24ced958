// The command line of bench_convert.
#pragma once

#include <filesystem>
#include <string>

namespace benchconvert {

struct BenchOptions {
  std::filesystem::path veltrane;    // empty: ../../veltrane from the bench's folder
  std::filesystem::path stylesheet;  // the shipped sample stylesheet by default
  std::filesystem::path tempDir;     // where the work folder is made; empty: the temp directory
  int files = 2000;
  int largeFiles = 20000;  // the second memory run; 0 skips it
  int folders = 20;
  int fileKb = 15;
  int repeat = 3;
  bool keep = false;
  bool help = false;
};

// Throws std::invalid_argument naming the bad argument.
BenchOptions ParseBenchOptions(int argc, char** argv);

std::string BenchUsage();

}  // namespace benchconvert
