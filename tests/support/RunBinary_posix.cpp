/*
 * Starts a program with fork and execve, its standard streams on pipes, and collects its output
 * and exit code. The parent writes the input first, then reads both output pipes with poll until
 * each has ended, and only then waits for the process. The pipes are close-on-exec, so the program
 * keeps just the copies that dup2 makes.
 */
#include "support/RunBinary.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char** environ;

namespace testsupport {

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // Whole names are compared: "LANG=C" in `extra` drops an inherited "LANG=de" but leaves
    // "LANGUAGE=de".
    for (const std::string& x : extra) replaced |= x.substr(0, x.find('=')) == name;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

RunResult RunBinary(const std::string& binary, const std::vector<std::string>& args,
                    const RunOptions& options) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC)) {
    throw std::runtime_error("pipe failed");
  }
  int gonePipe[2] = {-1, -1};
  if (options.stdoutReaderGone) {
    if (pipe2(gonePipe, O_CLOEXEC)) throw std::runtime_error("pipe failed");
    // Closed before the fork, so neither process holds a read end and the program's writes fail
    // from the start.
    close(gonePipe[0]);
  }
  std::vector<std::string> env = MergedEnvironment(options.env);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(options.stdoutReaderGone ? gonePipe[1] : outPipe[1], 1);
    dup2(errPipe[1], 2);
    // The group is changed first, because after setuid the process no longer has the right to do
    // it.
    if (options.unprivilegedUid >= 0 && geteuid() == 0 &&
        (setgid(options.unprivilegedUid) != 0 || setuid(options.unprivilegedUid) != 0)) {
      _exit(125);
    }
    // Runs after the change of user, so the folder's permissions apply to that user. A relative
    // `binary` is then looked up from this folder.
    if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(binary.c_str(), argv.data(), envp.data());
    // The codes tell which step failed: 125 the change of user, 126 the change of folder, 127 the
    // start of the program. _exit skips the exit handlers and buffers copied from the parent.
    _exit(127);
  }
  // The parent must drop its copies of the child's ends: with a write end still open here, the
  // reads below would never reach the end.
  close(inPipe[0]);
  close(outPipe[1]);
  if (gonePipe[1] >= 0) close(gonePipe[1]);
  close(errPipe[1]);
  if (options.input) {
    const std::string& in = *options.input;
    for (std::size_t done = 0; done < in.size();) {
      ssize_t n = write(inPipe[1], in.data() + done, in.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  close(inPipe[1]);

  RunResult result;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  bool signalled = false;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A closed pipe may report POLLHUP without POLLIN; the read then gives 0, and the pipe is
      // closed and counted off.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
        if (options.signalAfterFirstLine && !signalled && result.out.find('\n') != std::string::npos) {
          kill(pid, options.signalAfterFirstLine);
          signalled = true;
        }
      } else {
        close(fds[i].fd);
        // poll skips negative descriptors, so the other pipe can go on alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal is given as a shell gives it: SIGTERM, number 15, becomes 143.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace testsupport
