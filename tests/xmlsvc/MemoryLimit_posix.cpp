#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "MemoryLimit.h"

namespace xmlsvctest {
namespace {

std::size_t AddressSpaceInUse() {
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

int RunWithMemoryHeadroom(std::size_t headroom, const std::function<int()>& action) {
  pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = AddressSpaceInUse() + headroom;
    int code = ::setrlimit(RLIMIT_AS, &limit) == 0 ? action() : 100;
    ::_exit(code);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace xmlsvctest
