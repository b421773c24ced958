// Runs one program as a child process and measures it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace benchconvert {

struct ChildResult {
  bool started = false;
  int exitCode = -1;  // -1 when it did not start or was ended by a signal
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time, its own children included
  long peakRssKb = 0;     // the child's peak resident size, its own children included
};

// Runs argv[0] (a path, not looked up in PATH) with standard input from the
// null device, standard output into `stdoutPath` and standard error into
// `stderrPath`, and waits for it. `env` holds NAME=VALUE entries that are
// added to this process's environment for the child, replacing any of the
// same name.
//
// On POSIX the child is started by a fresh copy of this program (see
// RunAsLauncher): a process started straight from the bench would report
// the bench's own peak memory as its own, since the peak survives exec.
ChildResult RunChild(const std::vector<std::string>& argv, const std::filesystem::path& stdoutPath,
                     const std::filesystem::path& stderrPath,
                     const std::vector<std::string>& env = {});

// When this program was started as a launcher by RunChild, runs the command
// it was given, writes the figures for RunChild to read and returns the exit
// code for main; otherwise returns nothing.
std::optional<int> RunAsLauncher(int argc, char** argv);

// The full path of an executable found in PATH, or empty.
std::filesystem::path FindInPath(const std::string& program);

// The path of the running executable.
std::filesystem::path SelfExecutable();

}  // namespace benchconvert
