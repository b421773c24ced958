#include "bench/convert/Measure.h"

#include <algorithm>
#include <fstream>

#include "bench/convert/ChildProcess.h"

namespace benchconvert {

Timing TimeCommand(const std::vector<std::string>& argv, const std::filesystem::path& stdoutPath,
                   const std::filesystem::path& stderrPath, int repeat,
                   const std::function<void()>& beforeEachRun) {
  Timing timing;
  for (int run = 0; run < repeat; ++run) {
    if (beforeEachRun) beforeEachRun();
    const ChildResult child = RunChild(argv, stdoutPath, stderrPath);
    if (!child.started) {
      timing.ok = false;
      timing.failure = "could not start " + argv.front();
      return timing;
    }
    timing.peakRssKb = std::max(timing.peakRssKb, child.peakRssKb);
    if (child.exitCode != 0) {
      timing.ok = false;
      timing.failure = (child.exitCode < 0 ? std::string("ended by a signal")
                                           : "exit code " + std::to_string(child.exitCode));
      const std::string err = FirstLine(stderrPath);
      if (!err.empty()) timing.failure += ": " + err;
      return timing;
    }
    timing.bestSeconds = run == 0 ? child.seconds : std::min(timing.bestSeconds, child.seconds);
    timing.runs = run + 1;
    timing.ok = true;
  }
  return timing;
}

std::string FirstLine(const std::filesystem::path& file, std::size_t limit) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  if (line.size() > limit) line = line.substr(0, limit) + "...";
  return line;
}

}  // namespace benchconvert
