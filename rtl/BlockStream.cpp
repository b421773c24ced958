/*
 * Keeps a byte stream as a list of 64 KiB blocks borrowed from a pool behind a mutex. Write takes
 * a block whenever the last one is full, Read and CopyTo find bytes by dividing positions by the
 * block size, and Clear, which the destructor and move assignment also use, gives the blocks back.
 * The pool reuses returned blocks last in, first out, and adds a slab only when none is free.
 */
#include "rtl/BlockStream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace rtl {

BlockPool::BlockPool(std::size_t blocksPerSlab)
    : blocksPerSlab_(std::max<std::size_t>(1, blocksPerSlab)) {}

char* BlockPool::Take() {
  MutexLock lock(mutex_);
  if (free_.empty()) {
    // Room for every block of every slab, so that Give never allocates.
    free_.reserve((slabs_.size() + 1) * blocksPerSlab_);
    // If this throws, only spare capacity was added, so the pool's counts still agree.
    slabs_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize * blocksPerSlab_));
    char* slab = slabs_.back().get();
    // Pushed from the highest address down, because Take pops from the back and so hands out a new
    // slab in ascending order.
    for (std::size_t i = blocksPerSlab_; i-- > 0;) free_.push_back(slab + i * kBlockSize);
  }
  char* block = free_.back();
  free_.pop_back();
  return block;
}

void BlockPool::Give(char* block) noexcept {
  MutexLock lock(mutex_);
  free_.push_back(block);
}

std::size_t BlockPool::BlocksInUse() const {
  MutexLock lock(mutex_);
  // With 2 slabs of 16 blocks and 5 free, 32 - 5 = 27 are in use.
  return slabs_.size() * blocksPerSlab_ - free_.size();
}

BlockStream::~BlockStream() {
  Clear();
}

// The source keeps its pool pointer and ends up empty, so it can be written to again.
BlockStream::BlockStream(BlockStream&& other) noexcept
    : pool_(other.pool_),
      blocks_(std::move(other.blocks_)),
      size_(std::exchange(other.size_, 0)),
      readPosition_(std::exchange(other.readPosition_, 0)) {
  other.blocks_.clear();
}

BlockStream& BlockStream::operator=(BlockStream&& other) noexcept {
  if (this != &other) {
    // Must come before pool_ changes, or the old blocks would go back to the wrong pool.
    Clear();
    pool_ = other.pool_;
    blocks_ = std::move(other.blocks_);
    other.blocks_.clear();
    size_ = std::exchange(other.size_, 0);
    readPosition_ = std::exchange(other.readPosition_, 0);
  }
  return *this;
}

std::size_t BlockStream::Read(void* buffer, std::size_t count) {
  char* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count && readPosition_ < size_) {
    const std::size_t offset = readPosition_ % BlockPool::kBlockSize;
    const std::size_t n =
        std::min({count - done, BlockPool::kBlockSize - offset, size_ - readPosition_});
    std::memcpy(out + done, blocks_[readPosition_ / BlockPool::kBlockSize] + offset, n);
    done += n;
    readPosition_ += n;
  }
  return done;
}

void BlockStream::Write(const void* buffer, std::size_t count) {
  if (count > 0 && !pool_) throw std::logic_error("BlockStream written without a pool");
  const char* in = static_cast<const char*>(buffer);
  while (count > 0) {
    const std::size_t offset = size_ % BlockPool::kBlockSize;
    // At size 65536 with one block, the offset is 0 and 1 == 1, so the next byte needs a second
    // block.
    if (offset == 0 && size_ / BlockPool::kBlockSize == blocks_.size()) {
      // Growing the list before Take means push_back cannot throw and lose the block just taken.
      if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() * 2 + 4);
      blocks_.push_back(pool_->Take());
    }
    const std::size_t n = std::min(count, BlockPool::kBlockSize - offset);
    std::memcpy(blocks_.back() + offset, in, n);
    in += n;
    count -= n;
    size_ += n;
  }
}

void BlockStream::CopyTo(TStream& out) const {
  std::size_t left = size_;
  for (const char* block : blocks_) {
    const std::size_t n = std::min(left, BlockPool::kBlockSize);
    if (n == 0) break;
    out.Write(block, n);
    left -= n;
  }
}

void BlockStream::Clear() noexcept {
  for (char* block : blocks_) pool_->Give(block);
  blocks_.clear();
  size_ = 0;
  readPosition_ = 0;
}

}  // namespace rtl
