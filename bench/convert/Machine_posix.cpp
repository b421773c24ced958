/*
 * Asks the C++ library for the processor count and the system for its load averages, falling back
 * to 1 and "unknown" without an answer.
 */
#include <stdlib.h>

#include <cstdio>
#include <thread>

#include "bench/convert/Machine.h"

namespace benchconvert {

int ProcessorCount() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(count);
}

std::string LoadAverage() {
  double load[3] = {};
  if (::getloadavg(load, 3) != 3) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
  return text;
}

}  // namespace benchconvert
