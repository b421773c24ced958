#include <stdexcept>

#include "support/TerminalRun.h"

namespace testsupport {

// Windows has no pseudo-terminal that a test could hand to the program as
// its console; the tests that need one skip on Windows (PlatformFacts).
TerminalRunResult RunVeltraneInTerminal(const std::vector<std::string>&,
                                        const TerminalRunOptions&) {
  throw std::logic_error("no pseudo-terminal on Windows");
}

}  // namespace testsupport
