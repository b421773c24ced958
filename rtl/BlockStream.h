// Bytes kept in fixed-size blocks drawn from a shared pool.
//
// A page made on one thread may wait a long while for its turn to be written
// by another. Kept in the general allocator, such long-lived buffers sit in
// the per-thread pages that short-lived allocations use, and over a long run
// they keep far more memory than they hold. Blocks of one size, recycled
// through the pool, keep what waiting buffers cost to what they hold.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "rtl/Mutex.h"
#include "rtl/Streams.h"

namespace rtl {

// Safe from any thread. Blocks are carved from slabs that the pool keeps
// until it is destroyed; it must outlive every stream that uses it.
class BlockPool {
 public:
  static constexpr std::size_t kBlockSize = std::size_t{64} << 10;

  explicit BlockPool(std::size_t blocksPerSlab = 16);
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // A block of kBlockSize bytes; throws std::bad_alloc.
  char* Take() VT_EXCLUDES(mutex_);
  void Give(char* block) noexcept VT_EXCLUDES(mutex_);
  // Blocks handed out and not given back.
  std::size_t BlocksInUse() const VT_EXCLUDES(mutex_);

 private:
  const std::size_t blocksPerSlab_;
  mutable Mutex mutex_;
  std::vector<std::unique_ptr<char[]>> slabs_ VT_GUARDED_BY(mutex_);
  std::vector<char*> free_ VT_GUARDED_BY(mutex_);
};

// Appends what is written and reads it back from the start. Owned by one
// thread at a time; moving it hands its blocks over.
class BlockStream final : public TStream {
 public:
  // A stream without a pool holds nothing; writing to it throws.
  BlockStream() = default;
  explicit BlockStream(BlockPool& pool) : pool_(&pool) {}
  ~BlockStream() override;
  BlockStream(BlockStream&& other) noexcept;
  BlockStream& operator=(BlockStream&& other) noexcept;

  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  std::size_t Size() const { return size_; }
  // Writes every byte to `out`, block by block.
  void CopyTo(TStream& out) const;
  // Gives the blocks back to the pool.
  void Clear() noexcept;

 private:
  BlockPool* pool_ = nullptr;
  std::vector<char*> blocks_;
  std::size_t size_ = 0;
  std::size_t readPosition_ = 0;
};

}  // namespace rtl
