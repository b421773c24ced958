#include <thread>

#include "bench/convert/Machine.h"

namespace benchconvert {

int ProcessorCount() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(count);
}

std::string LoadAverage() {
  return "unknown";  // Windows keeps no load average
}

}  // namespace benchconvert
