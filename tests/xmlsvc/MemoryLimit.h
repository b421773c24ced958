// Runs a piece of a test in a child process whose address space may grow
// only a little, so that running out of memory can be tried for real.
#pragma once

#include <cstddef>
#include <functional>

namespace xmlsvctest {

// The child's exit code of `action` (run in a forked child whose address
// space may grow by `headroom` bytes), or -1 when the child could not be
// made or did not exit normally.
int RunWithMemoryHeadroom(std::size_t headroom, const std::function<int()>& action);

}  // namespace xmlsvctest
