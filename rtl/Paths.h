// Path helpers. The separator is '/'; every other character, '\' and ':'
// included, is an ordinary one.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

inline constexpr char kPathDelim = '/';

// The folder part: everything before the last '/', keeping that '/' when it
// stands first or right after another '/' ("/a.xml" -> "/", "/doc/a.xml" ->
// "/doc", "a.xml" -> "").
std::string FolderPart(std::string_view path);

// Everything after the last '/'.
std::string NamePart(std::string_view path);

// Replaces the extension (from the last '.' after the last '/') with `ext`,
// which carries its own leading dot; a name without one gets `ext` appended.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// `path` followed by '/' unless it is empty or ends with one already.
std::string IncludeTrailingDelimiter(std::string_view path);

// A source such as "docs/*.xml" split into its folder and its mask: the mask
// is what follows the last '/'; the folder loses a final '/' unless that '/'
// stands first or right after another '/'.
struct FolderAndMask {
  std::string folder;
  std::string mask;
};
FolderAndMask SplitFolderAndMask(std::string_view source);

// Lexical expansion: `path` taken against `base` when it does not start with
// '/', then "." and ".." folded, never rising above "/". Links are not
// resolved.
std::string ExpandPath(std::string_view path, std::string_view base);

}  // namespace rtl
