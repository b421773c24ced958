/*
 * Measures a command through a second copy of this program. RunChild starts that copy with the
 * launcher key, the name of a figures file and the command; main there has to hand its arguments
 * to RunAsLauncher, which starts the real command, waits for it and writes one line of figures.
 * RunChild reads that line back, so the order of its fields must be the same in both. The
 * redirections and the merged environment are set on the copy, and the command inherits them.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include "bench/convert/ChildProcess.h"

extern char** environ;

namespace benchconvert {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLauncherKey = "--launch-measured";

// Owns a spawn action list from init to destroy. Copying is off, since two objects would destroy
// the same list.
class FileActions {
 public:
  FileActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

struct Waited {
  bool ok = false;
  int status = 0;
  struct rusage usage {};
};

Waited Wait(pid_t pid) {
  Waited w;
  // wait4 reports this child alone (with the children it waited for), not
  // every child so far as getrusage(RUSAGE_CHILDREN) would.
  while (::wait4(pid, &w.status, 0, &w.usage) < 0) {
    // A caught signal can break off the wait while the child still runs, so EINTR tries again;
    // other errors give up with ok still false.
    if (errno != EINTR) return w;
  }
  w.ok = true;
  return w;
}

double Seconds(const struct timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// A command that calls exit(3) gives 3; one killed by a signal has no exit code and gives -1.
int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// This process's environment with `overrides` (NAME=VALUE) put in place of
// the entries of the same names.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides) {
  // Whole names are compared, so an override "PATH=/x" leaves an entry "PATH_INFO=y" alone.
  auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> merged;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view name = nameOf(*entry);
    bool replaced = false;
    for (const auto& o : overrides) replaced = replaced || nameOf(o) == name;
    if (!replaced) merged.emplace_back(*entry);
  }
  merged.insert(merged.end(), overrides.begin(), overrides.end());
  return merged;
}

// The pointers borrow the strings in argv, which must stay alive and unchanged while the result is
// used. The null at the end marks where the list stops for posix_spawn.
std::vector<char*> CArgs(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const fs::path& stdoutPath,
                     const fs::path& stderrPath, const std::vector<std::string>& env) {
  ChildResult result;
  const fs::path self = SelfExecutable();
  const fs::path figures = stderrPath.string() + ".figures";
  std::error_code ec;
  // Figures left by an earlier run with the same stderr path must not be taken for this one's.
  fs::remove(figures, ec);

  std::vector<std::string> launcher = {self.string(), std::string(kLauncherKey), figures.string()};
  launcher.insert(launcher.end(), argv.begin(), argv.end());
  std::vector<char*> args = CArgs(launcher);
  const std::vector<std::string> environment = MergedEnvironment(env);
  std::vector<char*> envp = CArgs(environment);

  FileActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(actions.get(), 1, stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::posix_spawn_file_actions_addopen(actions.get(), 2, stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  if (self.empty() ||
      ::posix_spawn(&pid, args[0], actions.get(), nullptr, args.data(), envp.data()) != 0) {
    return result;
  }
  const Waited launcherDone = Wait(pid);
  // The launcher's exit code tells only whether the figures were written; the command's own code
  // is inside them.
  if (!launcherDone.ok || ExitCode(launcherDone.status) != 0) return result;

  std::ifstream in(figures);
  int started = 0;
  if (!(in >> started >> result.exitCode >> result.peakRssKb >> result.seconds >>
        result.cpuSeconds)) {
    return result;
  }
  // Set after the whole line was read, so a cut-off figures file counts as not started.
  result.started = started != 0;
  fs::remove(figures, ec);
  return result;
}

std::optional<int> RunAsLauncher(int argc, char** argv) {
  // The four are the program, the key, the figures file and at least the command's path.
  if (argc < 4 || argv[1] != kLauncherKey) return std::nullopt;
  const char* figures = argv[2];
  char** command = argv + 3;

  int started = 0, exitCode = -1;
  long peakKb = 0;
  double seconds = 0, cpuSeconds = 0;
  // The clock starts inside the launcher, so the launcher's own start-up is not counted.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (::posix_spawn(&pid, command[0], nullptr, nullptr, command, environ) == 0) {
    const Waited done = Wait(pid);
    const auto end = std::chrono::steady_clock::now();
    if (done.ok) {
      started = 1;
      exitCode = ExitCode(done.status);
      // Linux gives ru_maxrss in kilobytes, so it needs no conversion.
      peakKb = done.usage.ru_maxrss;
      seconds = std::chrono::duration<double>(end - start).count();
      cpuSeconds = Seconds(done.usage.ru_utime) + Seconds(done.usage.ru_stime);
    }
  }
  FILE* out = std::fopen(figures, "w");
  if (!out) return 1;
  std::fprintf(out, "%d %d %ld %.9f %.9f\n", started, exitCode, peakKb, seconds, cpuSeconds);
  // Buffered text may reach the disk only at fclose, so its result counts too; a 1 makes RunChild
  // drop the run.
  return std::fclose(out) == 0 ? 0 : 1;
}

fs::path FindInPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // An empty entry, as in "/opt/bin::/bin", is skipped, not read as the current folder.
    if (dir.empty()) continue;
    const fs::path candidate = fs::path(dir) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

fs::path SelfExecutable() {
  std::error_code ec;
  auto self = fs::read_symlink("/proc/self/exe", ec);
  // An empty path makes RunChild return before it spawns anything.
  return ec ? fs::path() : self;
}

}  // namespace benchconvert
