// Everything that the tests expect differently on POSIX and on Windows, in
// one place: the tests themselves are the same on both.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

struct PlatformFacts {
  bool windows;
  // The separator that the program writes between a folder and a name.
  char separator;
  // What ends a line on the console.
  std::string_view consoleLineEnd;
  // Owner permission bits, other users, FIFOs, sockets and chmod exist.
  bool posixFileModes;
  // "Without sharing" is an advisory lock that only cooperating programs
  // see (POSIX), not a share mode that every open meets (Windows).
  bool advisoryLocks;
  // The listing of a folder comes sorted by name in byte order.
  bool sortedListing;
  // System error codes: a missing file, a missing folder on its path, a
  // folder opened as a file.
  int fileNotFound;
  int pathNotFound;
  int isFolder;
};

extern const PlatformFacts kPlatform;

// Why a test that needs POSIX file modes, users, FIFOs or sockets is skipped.
inline constexpr char kNeedsPosixFileModes[] =
    "needs POSIX file modes, other users, FIFOs or sockets";

// Why a test that needs a pseudo-terminal is skipped.
inline constexpr char kNeedsTerminal[] =
    "needs a pseudo-terminal to hand the program as its console";

// `path` with every '/' written as the platform's separator.
std::string Native(std::string_view path);

// The bytes that the program writes to a redirected console for the UTF-8
// text `text`: in the console's character set, each '\n' as the platform's
// line end.
std::string Console(std::string_view text);

// Console(Native(text)): a transcript whose every '/' separates a path.
std::string Transcript(std::string_view text);

}  // namespace testsupport
