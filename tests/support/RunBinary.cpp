/*
 * Runs the program under test through RunBinary with its language variables emptied, except those
 * that the test sets itself.
 */
#include "support/RunBinary.h"

#include "support/PlatformFacts.h"

namespace testsupport {

std::vector<std::string> WithLanguagePinned(const std::vector<std::string>& extra) {
  std::vector<std::string> pinned = extra;
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::string prefix = std::string(name) + "=";
    bool set = false;
    // Matches at the start of the entry only, and the '=' in the prefix keeps "LANGUAGE=de" from
    // counting as LANG.
    for (const std::string& entry : extra) set |= entry.rfind(prefix, 0) == 0;
    if (!set) pinned.push_back(prefix);
  }
  return pinned;
}

RunResult RunVeltrane(const std::vector<std::string>& args, const RunOptions& options) {
  RunOptions pinned = options;
  pinned.env = WithLanguagePinned(options.env);
  return RunBinary(Native(VELTRANE_BINARY), args, pinned);
}

}  // namespace testsupport
