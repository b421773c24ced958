/*
 * Gives the values for Windows, where a missing file and a missing folder have separate codes and
 * a folder opened as a file counts as access denied.
 */
#include <windows.h>

#include "support/PlatformFacts.h"

namespace testsupport {

const PlatformFacts kPlatform = {
    .windows = true,
    .separator = '\\',
    .consoleLineEnd = "\r\n",
    .posixFileModes = false,
    .advisoryLocks = false,
    .sortedListing = false,
    .fileNotFound = ERROR_FILE_NOT_FOUND,
    .pathNotFound = ERROR_PATH_NOT_FOUND,
    .isFolder = ERROR_ACCESS_DENIED,
};

}  // namespace testsupport
