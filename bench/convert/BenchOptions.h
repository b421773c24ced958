// The command line of bench_convert.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace benchconvert {

enum class CorpusInput {
  Copies,     // copies of the real compiler files in corpusDir
  Generated,  // files written by the bench's own generator
};

struct BenchOptions {
  std::filesystem::path veltrane;                  // empty: ../../veltrane from the bench's folder
  std::vector<std::filesystem::path> stylesheets;  // the shipped one and the bench's small one
  CorpusInput input = CorpusInput::Copies;
  std::filesystem::path corpusDir;  // the real files; the build's default
  std::filesystem::path saxonJar = "/usr/share/java/Saxon-HE.jar";
  std::filesystem::path tempDir;  // where the work folder is made; empty: the temp directory
  std::vector<int> sizes = {2000, 10000};
  int largeFiles = 0;  // a memory-only run with all cores; 0 skips it
  int folders = 50;
  int fileKb = 15;  // generated files only
  int repeat = 3;
  int jobs = 0;  // "all cores"; 0: one per processor
  bool keep = false;
  // Times update runs (/u) instead of the comparison with other tools.
  bool update = false;
  // Instead: one document whose root has this many attributes; 0: none.
  int attributes = 0;
  bool help = false;
};

// Throws std::invalid_argument naming the bad argument.
BenchOptions ParseBenchOptions(int argc, char** argv);

std::string BenchUsage();

}  // namespace benchconvert
