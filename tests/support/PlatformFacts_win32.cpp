#include "support/PlatformFacts.h"

namespace testsupport {

const PlatformFacts kPlatform = {
    .windows = true,
    .separator = '\\',
    .consoleLineEnd = "\r\n",
    .posixFileModes = false,
    .advisoryLocks = false,
    .sortedListing = false,
};

}  // namespace testsupport
