// File paths and the URIs that the libraries resolve relative references
// against. A folder name may hold '#', '?', '%', blanks or any other byte, so
// a path becomes a URI only by escaping, and a URI becomes a path only by
// unescaping: neither is ever taken for the other.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace xmlsvc::detail {

// "file://" followed by the path made absolute against the current directory,
// each separator written as '/' and each byte other than an unreserved
// character percent-escaped; on Windows a drive path "C:\dir" becomes
// "file:///C:/dir" and a UNC path "\\server\share" "file://server/share".
std::string FileUriFromPath(std::string_view path);

// The local path that a resolved reference names: a "file:" URI (with an
// empty or "localhost" authority, or on Windows a server of a UNC path) or a
// reference without a scheme, its query and fragment dropped, its escapes
// decoded and its '/' written as the platform's separator. Nothing for any other scheme,
// for an escape that decodes to a NUL byte, or for an empty path.
std::optional<std::string> PathFromUri(std::string_view uri);

// `text` with every "file:" URI in it shown as its path; messages name files
// as the user knows them.
std::string ShowFileUrisAsPaths(std::string_view text);

}  // namespace xmlsvc::detail
