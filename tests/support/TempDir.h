// A temporary folder tree for one test, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // `relative` ('/' between its parts) below the folder, written with the
  // platform's separator.
  std::string operator/(const std::string& relative) const;

  // Writes a file (creating its folders) and returns its full path.
  std::string Write(const std::string& relative, const std::string& content) const;
  std::string MakeDir(const std::string& relative) const;

 private:
  std::string path_;
};

// A UTF-8 path as std::filesystem takes it, and back (a narrow string means
// the ANSI code page to std::filesystem on Windows).
std::filesystem::path FsPath(const std::string& utf8);
std::string Utf8(const std::filesystem::path& path);

std::string ReadFile(const std::string& path);
bool PathExists(const std::string& path);

}  // namespace testsupport
