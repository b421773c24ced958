// A check of many files, spread over threads.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

// keep(i) for each i below `count`, on up to `workers` threads at once; the
// results in index order (1: keep). `keep` is called from several threads
// at once and must be safe so.
std::vector<char> CheckInParallel(std::size_t count, int workers,
                                  const std::function<bool(std::size_t)>& keep);

}  // namespace engine
