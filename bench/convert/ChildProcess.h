// Runs one program as a child process and measures it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace benchconvert {

struct ChildResult {
  bool started = false;
  int exitCode = -1;  // -1 when it did not start or was ended by a signal
  double seconds = 0;
  long peakRssKb = 0;  // the child's peak resident size, its own children included
};

// Runs argv[0] (a path, not looked up in PATH) with standard input from
// /dev/null, standard output into `stdoutPath` and standard error into
// `stderrPath`, and waits for it.
ChildResult RunChild(const std::vector<std::string>& argv, const std::filesystem::path& stdoutPath,
                     const std::filesystem::path& stderrPath);

// The full path of an executable found in PATH, or empty.
std::filesystem::path FindInPath(const std::string& program);

// The path of the running executable.
std::filesystem::path SelfExecutable();

}  // namespace benchconvert
