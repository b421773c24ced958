/*
 * Steps one 64-bit state per draw and reduces the mixed result to a range by remainder.
 */
#include "bench/convert/Random.h"

namespace benchconvert {

// splitmix64: tiny, fast and fully specified.
std::uint64_t Random::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::size_t Random::Below(std::size_t bound) {
  return static_cast<std::size_t>(Next() % bound);
}

int Random::Between(int low, int high) {
  // For 2 to 6 the bound is 5, so Below gives 0 to 4; low must not exceed high.
  return low + static_cast<int>(Below(static_cast<std::size_t>(high - low + 1)));
}

bool Random::Chance(int percent) {
  return static_cast<int>(Below(100)) < percent;
}

}  // namespace benchconvert
