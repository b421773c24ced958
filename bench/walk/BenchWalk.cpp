// Times a counting walk over a tree of 100,000 files in 1,000 folders beside
// `find DIR -name MASK` on the same tree, and prints the ratio: WalkFiles
// with a callback that counts names (as the converter's do), and one that
// also reads each file's size, which find does not.
//
// Usage: bench_walk [runs]   (default 7; the median run is reported)
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fswalk/WalkFiles.h"

extern char** environ;

namespace {

constexpr int kGroups = 10;
constexpr int kFoldersPerGroup = 100;  // the group folder and 99 below it
constexpr int kFilesPerFolder = 100;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void MakeFiles(const std::string& folder, int& serial) {
  char name[64];
  for (int i = 0; i < kFilesPerFolder; ++i) {
    std::snprintf(name, sizeof name, "/Unit%06d.xml", serial++);
    const int fd = ::open((folder + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, "<x/>", 4) != 4) std::perror(name);
    if (fd >= 0) ::close(fd);
  }
}

// 1,000 folders of 100 files: 10 group folders, each with 99 folders below.
void BuildTree(const std::string& root) {
  int serial = 0;
  char name[64];
  for (int g = 0; g < kGroups; ++g) {
    std::snprintf(name, sizeof name, "/group%02d", g);
    const std::string group = root + name;
    ::mkdir(group.c_str(), 0755);
    MakeFiles(group, serial);
    for (int f = 1; f < kFoldersPerGroup; ++f) {
      std::snprintf(name, sizeof name, "/folder%03d", f);
      const std::string folder = group + name;
      ::mkdir(folder.c_str(), 0755);
      MakeFiles(folder, serial);
    }
  }
}

// kNames counts names only, as the converter does; kDetails also reads each
// file's size, which asks the file system about every match.
enum class Walker { kNames, kDetails };

double TimeWalk(Walker walker, const std::string& root, const std::string& mask, long& count) {
  count = 0;
  const auto start = Clock::now();
  std::int64_t bytes = 0;
  fswalk::WalkFiles(root, mask, fswalk::faAnyFile,
                    [&](const std::string&, const fswalk::FileDetails& details) {
                      ++count;
                      if (walker == Walker::kDetails) bytes += details.Size();
                      return true;
                    });
  if (bytes < 0) std::puts("");
  return MillisecondsSince(start);
}

// Runs find with its output going to `output` (a path), waits for it.
double TimeFind(const std::string& root, const std::string& mask, const char* output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_TRUNC, 0);
  std::string pattern = mask;
  const char* argv[] = {"find", root.c_str(), "-name", pattern.c_str(), nullptr};
  const auto start = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
    std::perror("find");
    std::exit(1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double ms = MillisecondsSince(start);
  posix_spawn_file_actions_destroy(&actions);
  return ms;
}

long CountFindLines(const std::string& root, const std::string& mask, const std::string& scratch) {
  TimeFind(root, mask, scratch.c_str());
  long lines = 0;
  if (FILE* f = std::fopen(scratch.c_str(), "r")) {
    for (int c; (c = std::fgetc(f)) != EOF;) lines += c == '\n';
    std::fclose(f);
  }
  return lines;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Compare(Walker walker, const std::string& root, const std::string& mask, int runs,
             const std::string& scratch) {
  long count = 0;
  TimeWalk(walker, root, mask, count);  // warm the caches for both
  const long found = CountFindLines(root, mask, scratch);
  std::vector<double> walk, find;
  for (int i = 0; i < runs; ++i) {
    walk.push_back(TimeWalk(walker, root, mask, count));
    find.push_back(TimeFind(root, mask, "/dev/null"));
  }
  const double w = Median(walk), f = Median(find);
  std::printf("%-13s mask %-7s %8.1f ms (%6ld files)   find %8.1f ms (%6ld files)   ratio %.2f\n",
              walker == Walker::kNames ? "WalkFiles" : "+ Size()", mask.c_str(), w, count, f, found,
              w / f);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::string root = (std::filesystem::temp_directory_path() / "bench-walk-XXXXXX").string();
  if (!::mkdtemp(root.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string tree = root + "/tree";
  ::mkdir(tree.c_str(), 0755);
  const auto built = Clock::now();
  BuildTree(tree);
  std::printf("tree: %d files in %d folders under %s (built in %.0f ms), median of %d runs\n",
              kGroups * kFoldersPerGroup * kFilesPerFolder, kGroups * kFoldersPerGroup,
              tree.c_str(), MillisecondsSince(built), runs);

  const std::string scratch = root + "/find-output.txt";
  ::close(::open(scratch.c_str(), O_WRONLY | O_CREAT, 0644));
  // Every file matches: WalkFiles asks for each one's size and time.
  Compare(Walker::kNames, tree, "*.xml", runs, scratch);
  Compare(Walker::kDetails, tree, "*.xml", runs, scratch);
  // No file matches: the listing alone.
  Compare(Walker::kNames, tree, "*.html", runs, scratch);

  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
