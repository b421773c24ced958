// Times a command over several runs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace benchconvert {

struct Timing {
  bool ok = false;  // every run started and exited with 0
  double bestSeconds = 0;
  long peakRssKb = 0;  // the highest of all runs
  int runs = 0;
  std::string failure;  // why a run did not succeed
};

// Runs argv `repeat` times (stopping at the first failure), calling
// `beforeEachRun` first each time, and keeps the best time. Standard output
// goes to `stdoutPath`, standard error to `stderrPath`.
Timing TimeCommand(const std::vector<std::string>& argv, const std::filesystem::path& stdoutPath,
                   const std::filesystem::path& stderrPath, int repeat,
                   const std::function<void()>& beforeEachRun = {});

// The first line of a text file, cut to `limit` characters.
std::string FirstLine(const std::filesystem::path& file, std::size_t limit = 200);

}  // namespace benchconvert
