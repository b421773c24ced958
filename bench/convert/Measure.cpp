/*
 * Collects repeated runs of a command in a Timing, whose first failure stops further runs, and
 * gives the median of a list of figures.
 */
#include "bench/convert/Measure.h"

#include <algorithm>
#include <fstream>

#include "bench/convert/ChildProcess.h"

namespace benchconvert {

// Sorts its own copy: {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void RunOnce(Timing& timing, const Command& command) {
  if (!timing.failure.empty()) return;
  const ChildResult child =
      RunChild(command.argv, command.stdoutPath, command.stderrPath, command.env);
  if (!child.started) {
    timing.failure = "could not start " + command.argv.front();
    return;
  }
  // Taken before the exit code is checked, so a failed run still counts towards the peak, though
  // not towards the times.
  timing.peakRssKb = std::max(timing.peakRssKb, child.peakRssKb);
  if (child.exitCode != 0) {
    timing.failure = child.exitCode < 0 ? std::string("ended by a signal")
                                        : "exit code " + std::to_string(child.exitCode);
    const std::string err = FirstLine(command.stderrPath);
    if (!err.empty()) timing.failure += ": " + err;
    return;
  }
  timing.seconds.push_back(child.seconds);
  timing.cpuSeconds.push_back(child.cpuSeconds);
}

std::string FirstLine(const std::filesystem::path& file, std::size_t limit) {
  std::ifstream in(file);
  std::string line;
  // A missing or empty file leaves line empty, and RunOnce then adds nothing to the failure.
  std::getline(in, line);
  if (line.size() > limit) line = line.substr(0, limit) + "...";
  return line;
}

}  // namespace benchconvert
