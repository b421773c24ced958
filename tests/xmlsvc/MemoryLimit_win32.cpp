#include "MemoryLimit.h"

namespace xmlsvctest {

// A piece of a test cannot run in a child of its own on Windows (there is no
// fork); the tests that need one skip there.
int RunWithMemoryHeadroom(std::size_t, const std::function<int()>&) {
  return -1;
}

}  // namespace xmlsvctest
