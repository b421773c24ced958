/*
 * Converts local paths to file URIs and back, and replaces the URIs inside message text by paths.
 * One direction escapes byte by byte; the other takes off scheme, authority, query and fragment
 * before it decodes, so an escaped '#' or '?' stays part of a name. Whether ':' is a drive
 * delimiter serves as the test for drive letters and UNC paths.
 */
#include "xmlsvc/FileUri.h"

#include "rtl/FileSystem.h"
#include "rtl/Paths.h"

namespace xmlsvc::detail {
namespace {

constexpr std::string_view kFileScheme = "file://";

bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Gives -1 for a character that is no hexadecimal digit, which Unescape relies on.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only `text` is folded, and only its ASCII letters, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

// The scheme of a URI reference, or empty when it has none.
std::string_view Scheme(std::string_view uri) {
  std::size_t i = 0;
  auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (uri.empty() || !isAlpha(uri[0])) return {};
  while (i < uri.size() && (isAlpha(uri[i]) || (uri[i] >= '0' && uri[i] <= '9') || uri[i] == '+' ||
                            uri[i] == '-' || uri[i] == '.')) {
    ++i;
  }
  return i < uri.size() && uri[i] == ':' ? uri.substr(0, i) : std::string_view();
}

// True for "C:" where ':' ends a drive letter (never on POSIX).
bool HasDriveLetter(std::string_view path) {
  const char c = path.empty() ? '\0' : path[0];
  return path.size() >= 2 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) &&
         rtl::IsDriveDelimiter(path[1]);
}

// Decodes once, left to right: "%2541" becomes "%41", not "A". A '%' without two hexadecimal
// digits after it is kept as it stands. A decoded NUL is refused, since it would end the path
// early in any C string.
std::optional<std::string> Unescape(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      char c = static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      if (c == '\0') return std::nullopt;
      result.push_back(c);
      i += 2;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

}  // namespace

std::string FileUriFromPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string absolute = rtl::ExpandPath(path, rtl::GetCurrentDir());
  std::string uri(kFileScheme);
  // Room for the worst case, in which every byte becomes three.
  uri.reserve(kFileScheme.size() + absolute.size() * 3);
  std::string_view rest = absolute;
  if (HasDriveLetter(rest)) {
    // "C:\dir" is "file:///C:/dir".
    uri += '/';
    uri.append(rest.substr(0, 2));
    rest.remove_prefix(2);
  } else if (rtl::IsDriveDelimiter(':') && rest.size() > 2 && rtl::IsPathDelimiter(rest[0]) &&
             rtl::IsPathDelimiter(rest[1])) {
    // A UNC path "\\server\share\dir" is "file://server/share/dir".
    rest.remove_prefix(2);
  }
  for (char c : rest) {
    // A plain char may be signed; a byte from 0x80 up would then give a negative index into kHex.
    auto byte = static_cast<unsigned char>(c);
    if (rtl::IsPathDelimiter(c)) {
      uri.push_back('/');
    } else if (IsUnreserved(byte)) {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[byte >> 4]);
      uri.push_back(kHex[byte & 0x0F]);
    }
  }
  return uri;
}

std::optional<std::string> PathFromUri(std::string_view uri) {
  std::string_view scheme = Scheme(uri);
  std::string server;
  if (!scheme.empty()) {
    // The length check turns the prefix test into equality, so "files:" is refused.
    if (!StartsWithNoCase(scheme, "file") || scheme.size() != 4) return std::nullopt;
    uri.remove_prefix(scheme.size() + 1);
    if (uri.substr(0, 2) == "//") {
      uri.remove_prefix(2);
      std::size_t slash = uri.find('/');
      std::string_view authority = uri.substr(0, slash);
      bool local =
          authority.empty() || (authority.size() == 9 && StartsWithNoCase(authority, "localhost"));
      if (slash == std::string_view::npos) return std::nullopt;
      // Another host is a UNC path where paths have drive letters, and is
      // refused elsewhere.
      if (!local && !rtl::IsDriveDelimiter(':')) return std::nullopt;
      if (!local) server = std::string(2, rtl::kPathDelim) + std::string(authority);
      uri.remove_prefix(slash);
    }
  }
  // Cutting comes before decoding: "a%23b#c" is cut to "a%23b" and then decoded to "a#b".
  uri = uri.substr(0, uri.find_first_of("?#"));
  if (uri.empty()) return std::nullopt;
  std::optional<std::string> path = Unescape(uri);
  if (!path) return path;
  // "/C:/dir" names "C:/dir" (on this computer; a server's "/C:/dir" is a share).
  if (server.empty() && path->size() >= 3 && (*path)[0] == '/' &&
      HasDriveLetter(std::string_view(*path).substr(1))) {
    path->erase(0, 1);
  }
  // Comes after the drive check, which looks for a leading '/'.
  for (char& c : *path) {
    if (c == '/') c = rtl::kPathDelim;
  }
  return server + *path;
}

// A URI that PathFromUri refuses is copied unchanged, as is all text between URIs.
std::string ShowFileUrisAsPaths(std::string_view text) {
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = text.find(kFileScheme); at != std::string_view::npos;
       at = text.find(kFileScheme, from)) {
    // An escaped URI holds no blank, quote or control character.
    std::size_t end = at;
    while (end < text.size() && static_cast<unsigned char>(text[end]) > ' ' && text[end] != '\'' &&
           text[end] != '"') {
      ++end;
    }
    std::optional<std::string> path = PathFromUri(text.substr(at, end - at));
    result.append(text.substr(from, at - from));
    result.append(path ? *path : std::string(text.substr(at, end - at)));
    from = end;
  }
  result.append(text.substr(from));
  return result;
}

}  // namespace xmlsvc::detail
