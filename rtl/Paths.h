// Path helpers. Which characters separate folders, and how a relative path is
// expanded, belong to the platform: on POSIX '/' separates and every other
// character, '\' and ':' included, is an ordinary one; on Windows '\' and '/'
// both separate, ':' ends a drive letter, and '\' is the one written.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// The separator that the program writes between a folder and a name.
extern const char kPathDelim;

// True for a character that separates folders in a path that is read.
bool IsPathDelimiter(char c);

// True for the character that ends a drive letter (none on POSIX).
bool IsDriveDelimiter(char c);

// The folder part: everything before the last separator or drive delimiter,
// keeping that character when it is a drive delimiter, or a separator that
// stands first or right after another separator or a drive delimiter
// ("/a.xml" -> "/", "/doc/a.xml" -> "/doc", "a.xml" -> ""; on Windows
// "C:\a.xml" -> "C:\", "C:\doc\a.xml" -> "C:\doc", "C:a.xml" -> "C:").
std::string FolderPart(std::string_view path);

// Everything after the last separator or drive delimiter.
std::string NamePart(std::string_view path);

// Replaces the extension (from the last '.' after the last separator or drive
// delimiter) with `ext`, which carries its own leading dot; a name without
// one gets `ext` appended.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// `path` followed by kPathDelim unless it is empty or ends with a separator.
std::string IncludeTrailingDelimiter(std::string_view path);

// A source such as "docs/*.xml" split into its folder and its mask: the mask
// is what follows the last separator or drive delimiter; the folder loses a
// final separator unless that separator stands first or right after another
// separator or a drive delimiter. The folder's separators are all written
// as kPathDelim ("C:/docs/*.xml" gives "C:\docs" on Windows).
struct FolderAndMask {
  std::string folder;
  std::string mask;
};
FolderAndMask SplitFolderAndMask(std::string_view source);

// `path` expanded to a full path against the folder `base` (itself a full
// path), "." and ".." folded. POSIX: lexical, never rising above "/", links
// not resolved. Windows: as the system's full-path expansion does it with
// `base` as the current directory (drive and UNC roots included).
std::string ExpandPath(std::string_view path, std::string_view base);

// The root of a path that may lead off this computer: on Windows a path that
// starts with two separators ("\\server\share", and the "\\?\" and "\\.\"
// forms alike) gives its first two parts, "\\server\share", in lower case
// with '\' between them. Empty for a path on a drive, and always on POSIX,
// where every path is local.
std::string NetworkRoot(std::string_view path);

}  // namespace rtl
