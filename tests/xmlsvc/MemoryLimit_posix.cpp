#include <alloca.h>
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

// A stack page first touched after the limit is lowered needs address space
// that the action's allocations may already have taken; the child would then
// die of a segmentation fault instead of seeing an allocation fail. So the
// stack the action may need is grown while the limit is still high.
[[gnu::noinline]] void GrowStack(std::size_t bytes) {
  auto* area = static_cast<volatile char*>(alloca(bytes));
  for (std::size_t offset = 0; offset < bytes; offset += 512) area[offset] = 0;
}

}  // namespace

int RunWithMemoryHeadroom(std::size_t headroom, const std::function<int()>& action) {
  pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    GrowStack(2u << 20);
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
