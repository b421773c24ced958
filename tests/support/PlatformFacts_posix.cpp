#include "support/PlatformFacts.h"

namespace testsupport {

const PlatformFacts kPlatform = {
    .windows = false,
    .separator = '/',
    .consoleLineEnd = "\n",
    .posixFileModes = true,
    .advisoryLocks = true,
    .sortedListing = true,
};

}  // namespace testsupport
