// A small seeded generator whose sequence is the same on every platform and
// library, so the generated corpus is byte-for-byte reproducible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace benchconvert {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next();
  // A number in [0, bound); bound must be above 0.
  std::size_t Below(std::size_t bound);
  // A number in [low, high].
  int Between(int low, int high);
  // True in `percent` cases out of a hundred.
  bool Chance(int percent);

  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

 private:
  std::uint64_t state_;
};

}  // namespace benchconvert
