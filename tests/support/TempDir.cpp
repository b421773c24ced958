/*
 * Makes a folder for one test under the system's temporary folder, fills it on request and removes
 * it with its contents at the end. The methods take and return UTF-8 strings, and FsPath and Utf8
 * convert them to and from std::filesystem paths. The clean-up collects its errors in an error
 * code, since a destructor must not throw.
 */
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "support/PlatformFacts.h"

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  // The bounds are inclusive and sizeof counts the closing null: 37 - 2 = 35 is the index of '9',
  // the last character.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "veltrane-test-";
    for (int i = 0; i < 6; ++i) name += kChars[pick(random)];
    // create_directory is false when the name is taken: another try.
    if (fs::create_directory(base / name)) {
      path_ = Utf8(base / name);
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
}

std::string TempDir::operator/(const std::string& relative) const {
  return path_ + kPlatform.separator + Native(relative);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Make everything writable again so that tests that removed rights clean up
  // (on Windows a read-only file cannot be removed either).
  for (auto it = fs::recursive_directory_iterator(
           FsPath(path_), fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Changing permissions follows links, so a link is left alone: its target may lie outside this
    // folder.
    if (!it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  // The walk does not visit the top folder itself.
  fs::permissions(FsPath(path_), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(FsPath(path_), ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& content) const {
  const std::string path = *this / relative;
  const fs::path p = FsPath(path);
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << content;
  if (!f) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string TempDir::MakeDir(const std::string& relative) const {
  const std::string path = *this / relative;
  fs::create_directories(FsPath(path));
  return path;
}

fs::path FsPath(const std::string& utf8) {
  // From a plain std::string Windows would take the bytes in its own code page; char8_t marks them
  // as UTF-8.
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const std::string& path) {
  std::ifstream f(FsPath(path), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing.
  return fs::exists(fs::symlink_status(FsPath(path), ec));
}

}  // namespace testsupport
