// Runs the built program with a pseudo-terminal as its standard input and
// standard error, as when a user starts it from a terminal and redirects only
// its standard output.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct TerminalRunOptions {
  // Working directory; empty keeps the test's own.
  std::string workDir;
  // Extra environment entries, as for RunVeltrane (language pinned).
  std::vector<std::string> env;
  // The terminal's width in columns.
  unsigned short columns = 80;
  // Standard output goes to the terminal too, so that the order of what the
  // two streams write shows; otherwise it is a pipe of its own.
  bool outputToTerminal = false;
};

struct TerminalRunResult {
  std::string out;       // standard output, when it is a pipe
  std::string terminal;  // what the program wrote to the terminal
  int exitCode = -1;
  // False when the program was still running after a generous grace period
  // (nothing is ever typed into the terminal, so a program waiting for input
  // never ends by itself); it was then killed.
  bool ended = false;
};

TerminalRunResult RunVeltraneInTerminal(const std::vector<std::string>& args,
                                        const TerminalRunOptions& options = {});

}  // namespace testsupport
