/*
 * Gives the values for POSIX, where a missing file and a missing folder on its path share the code
 * ENOENT.
 */
#include <errno.h>

#include "support/PlatformFacts.h"

namespace testsupport {

const PlatformFacts kPlatform = {
    .windows = false,
    .separator = '/',
    .consoleLineEnd = "\n",
    .posixFileModes = true,
    .advisoryLocks = true,
    .sortedListing = true,
    .fileNotFound = ENOENT,
    .pathNotFound = ENOENT,
    .isFolder = EISDIR,
};

}  // namespace testsupport
