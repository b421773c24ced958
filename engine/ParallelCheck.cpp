/*
 * Spreads the calls over threads that draw indexes from one shared counter, so a slow check holds
 * up only its own thread.
 */
#include "engine/ParallelCheck.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace engine {

std::vector<char> CheckInParallel(std::size_t count, int workers,
                                  const std::function<bool(std::size_t)>& keep) {
  // Elements of char, since std::vector<bool> packs neighbours into shared words and threads
  // writing different indexes would race.
  std::vector<char> kept(count, 1);
  // Each index is taken by one thread, which alone writes its result.
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) kept[i] = keep(i) ? 1 : 0;
  };
  // The calling thread works too: 4 workers start 3 threads.
  const std::size_t threads =
      std::min<std::size_t>(count, static_cast<std::size_t>(std::max(workers, 1)));
  std::vector<std::thread> running;
  for (std::size_t t = 1; t < threads; ++t) running.emplace_back(work);
  work();
  for (std::thread& thread : running) thread.join();
  return kept;
}

}  // namespace engine
