/*
 * Starts the program in a forked child with the slave side of a new pseudo-terminal as its
 * standard input and standard error, then collects what it writes. One poll loop in the parent
 * drains the pipe and the terminal together, so that neither can fill up and block the child while
 * the other is being read. A deadline bounds the loop and kills a child that outlasts it; the
 * child is reaped in either case, and its wait status becomes the exit code.
 */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "support/RunBinary.h"
#include "support/TerminalRun.h"

namespace testsupport {

namespace {

// Long enough for any run of the tests on a loaded machine; only a program
// that waits for input comes near it.
constexpr std::chrono::seconds kGracePeriod{60};

}  // namespace

TerminalRunResult RunVeltraneInTerminal(const std::vector<std::string>& args,
                                        const TerminalRunOptions& options) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = options.columns;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  int outPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string binary = VELTRANE_BINARY;
  std::vector<std::string> env = MergedEnvironment(WithLanguagePinned(options.env));
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(slave, 0);
    // dup2 leaves the copy without close-on-exec, so descriptor 1 survives execve although the
    // pipe was made with O_CLOEXEC.
    dup2(options.outputToTerminal ? slave : outPipe[1], 1);
    dup2(slave, 2);
    close(master);
    close(slave);
    // _exit leaves alone the exit handlers and stream buffers copied from the test process; 126
    // stands for a failed chdir, 127 below for a failed execve.
    if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(binary.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // A write end left open here would keep the pipe from ever reporting its end, and the loop would
  // run until the deadline.
  close(slave);
  close(outPipe[1]);

  TerminalRunResult result;
  const auto deadline = std::chrono::steady_clock::now() + kGracePeriod;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {master, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.terminal};
  int open = 2;
  bool killed = false;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    int ready = poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    for (int i = 0; i < 2; ++i) {
      // poll skips an entry whose descriptor is -1, and a hangup may come without POLLIN, so it
      // has to lead to the read as well.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        // End of the pipe, or EIO from the terminal once the program has
        // closed its side.
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.ended = !killed;
  // Death by a signal is reported as 128 plus its number, so the SIGKILL above (9) gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace testsupport
