// Runs the built program as a user would and captures what it did.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
  std::string out;
  std::string err;
  int exitCode = -1;
};

struct RunOptions {
  // Text fed to standard input; nullopt leaves standard input closed (at its
  // end at once).
  std::optional<std::string> input;
  // Working directory; empty keeps the test's own.
  std::string workDir;
  // Extra environment entries ("NAME=value"), added to or replacing the
  // inherited ones.
  std::vector<std::string> env;
  // Standard output is a pipe whose reader is already gone.
  bool stdoutReaderGone = false;
  // When the tests run as root: run the program as this unprivileged user
  // instead, so that permissions apply to it (-1 keeps the test's user).
  int unprivilegedUid = -1;
  // Sent to the program once its first line of output has arrived (0: none).
  int signalAfterFirstLine = 0;
};

// The test's own environment with `extra` ("NAME=value") added or replacing.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra);

// `extra` with LANGUAGE, LC_ALL, LC_MESSAGES and LANG emptied unless it sets
// them: the program under test shows its original texts unless a test asks
// for a language, whatever the session that runs the tests uses.
std::vector<std::string> WithLanguagePinned(const std::vector<std::string>& extra);

RunResult RunBinary(const std::string& binary, const std::vector<std::string>& args,
                    const RunOptions& options = {});

// The program under test, its language pinned (WithLanguagePinned).
RunResult RunVeltrane(const std::vector<std::string>& args, const RunOptions& options = {});

}  // namespace testsupport
