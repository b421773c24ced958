// Runs a command several times and keeps what each run took.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace benchconvert {

struct Command {
  std::vector<std::string> argv;  // argv[0] is a full path
  std::vector<std::string> env;   // NAME=VALUE entries set for the run
  std::filesystem::path stdoutPath;
  std::filesystem::path stderrPath;
};

// The middle value (the mean of the middle two for an even count); 0 for
// none.
double Median(std::vector<double> values);

struct Timing {
  std::vector<double> seconds;     // wall time, one entry per successful run
  std::vector<double> cpuSeconds;  // user and system time, likewise
  long peakRssKb = 0;              // the highest of all runs
  std::string failure;             // why a run did not succeed; empty while all did

  bool Ok() const { return failure.empty() && !seconds.empty(); }
};

// Runs `command` once and adds its time and memory to `timing`. A run that
// cannot start or exits with other than 0 records the failure (with the
// first line of its standard error); a timing that has failed is not run
// again.
void RunOnce(Timing& timing, const Command& command);

// The first line of a text file, cut to `limit` characters.
std::string FirstLine(const std::filesystem::path& file, std::size_t limit = 200);

}  // namespace benchconvert
