#include "xmlsvc/ParseArena.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VELTRANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANE_ASAN 1
#endif
#endif

#ifdef VELTRANE_ASAN
#include <sanitizer/asan_interface.h>
#define POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POISON(address, size) ((void)(address), (void)(size))
#define UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace xmlsvc::detail {
namespace {

// Chunks are aligned to their size, so the chunk of any address is found by
// masking it, and one bit per possible chunk tells whether it is an arena's.
constexpr std::size_t kChunkShift = 20;
constexpr std::size_t kChunkBytes = std::size_t{1} << kChunkShift;
// Larger requests go to the heap: a chunk would hold too few of them.
constexpr std::size_t kLargestBlock = kChunkBytes / 4;
// Each block is preceded by the size asked for (a reallocation copies that
// much: under AddressSanitizer the padding after it stays unreadable);
// blocks stay 16-byte aligned.
constexpr std::size_t kHeader = 8;
constexpr std::size_t kAlignment = 16;
// Chunks an arena keeps across a Reset: enough for the trees of ordinary
// documents, without holding on to what one large document needed.
constexpr std::size_t kKeptChunks = 4;

// User addresses on the 64-bit systems we run on lie below 2^47; a chunk
// above that is not used.
constexpr unsigned kAddressBits = sizeof(void*) == 8 ? 47 : 32;
constexpr std::size_t kMapBits = std::size_t{1} << (kAddressBits - kChunkShift);
constexpr std::size_t kMapWords = kMapBits / 64;

// Zero-initialised, so it takes no memory until chunks are marked in it.
std::atomic<std::uint64_t> chunkMap[kMapWords];

thread_local ParseArena* active = nullptr;

std::uint64_t AddressOf(const void* p) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
}

bool Mappable(const char* chunk) {
  return (AddressOf(chunk) >> kAddressBits) == 0;
}

void Mark(const char* chunk, bool on) {
  const std::uint64_t index = AddressOf(chunk) >> kChunkShift;
  const std::uint64_t bit = std::uint64_t{1} << (index % 64);
  if (on) {
    chunkMap[index / 64].fetch_or(bit, std::memory_order_release);
  } else {
    chunkMap[index / 64].fetch_and(~bit, std::memory_order_release);
  }
}

void ReleaseChunk(char* chunk) {
  Mark(chunk, false);
  UNPOISON(chunk, kChunkBytes);
  ::operator delete(chunk, std::align_val_t{kChunkBytes});
}

}  // namespace

ParseArena::~ParseArena() {
  for (char* chunk : chunks_) ReleaseChunk(chunk);
}

ParseArena::Scope::Scope(ParseArena& arena) : saved_(active) {
  active = &arena;
}

ParseArena::Scope::~Scope() {
  active = saved_;
}

ParseArena* ParseArena::Active() {
  return active;
}

void* ParseArena::Allocate(std::size_t size) {
  if (size > kLargestBlock) return nullptr;
  const std::size_t total = (size + kHeader + kAlignment - 1) / kAlignment * kAlignment;
  if (static_cast<std::size_t>(end_ - cursor_) < total && !NextChunk()) return nullptr;
  char* header = cursor_;
  cursor_ += total;
  UNPOISON(header, kHeader + size);
  const std::uint64_t asked = size;
  std::memcpy(header, &asked, sizeof asked);
  return header + kHeader;
}

bool ParseArena::NextChunk() {
  const std::size_t next = chunkStart_ ? current_ + 1 : 0;
  if (next == chunks_.size()) {
    auto* chunk = static_cast<char*>(
        ::operator new(kChunkBytes, std::align_val_t{kChunkBytes}, std::nothrow));
    if (!chunk) return false;
    if (!Mappable(chunk)) {
      ::operator delete(chunk, std::align_val_t{kChunkBytes});
      return false;
    }
    try {
      chunks_.push_back(chunk);
    } catch (const std::bad_alloc&) {
      ::operator delete(chunk, std::align_val_t{kChunkBytes});
      return false;
    }
    Mark(chunk, true);
    POISON(chunk, kChunkBytes);
  }
  if (chunkStart_) used_ += static_cast<std::size_t>(cursor_ - chunkStart_);
  current_ = next;
  chunkStart_ = chunks_[next];
  // The header sits 8 bytes before a 16-byte boundary, the block on it.
  cursor_ = chunkStart_ + kAlignment - kHeader;
  end_ = chunkStart_ + kChunkBytes;
  return true;
}

void ParseArena::Reset() {
  while (chunks_.size() > kKeptChunks) {
    ReleaseChunk(chunks_.back());
    chunks_.pop_back();
  }
  for (char* chunk : chunks_) POISON(chunk, kChunkBytes);
  current_ = 0;
  chunkStart_ = cursor_ = end_ = nullptr;
  used_ = 0;
  spilled_ = false;
}

bool ParseArena::Owns(const void* block) {
  const std::uint64_t address = AddressOf(block);
  if ((address >> kAddressBits) != 0) return false;
  const std::uint64_t index = address >> kChunkShift;
  const std::uint64_t bit = std::uint64_t{1} << (index % 64);
  return (chunkMap[index / 64].load(std::memory_order_acquire) & bit) != 0;
}

std::size_t ParseArena::BlockSize(const void* block) {
  std::uint64_t asked;
  std::memcpy(&asked, static_cast<const char*>(block) - kHeader, sizeof asked);
  return static_cast<std::size_t>(asked);
}

}  // namespace xmlsvc::detail
