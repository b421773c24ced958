// File-system queries.
#pragma once

#include <string>

namespace rtl {

// True when `path` names an existing entry that is not a folder.
bool FileExists(const std::string& path);

// True when `path` names an existing folder (links followed).
bool DirectoryExists(const std::string& path);

// Makes the folder `path` when nothing is there; true when a folder is
// there afterwards (links followed).
bool CreateFolder(const std::string& path);

// The process's current directory; "/" when it cannot be read.
std::string GetCurrentDir();

// Removes a file; the result is not reported.
void DeleteFileQuietly(const std::string& path);

// The system's text for an error number.
std::string SystemErrorMessage(int error);

}  // namespace rtl
