#include "fswalk/IdentitySet.h"

namespace fswalk {

namespace {

constexpr std::size_t kInitialSlots = 64;  // a power of two
constexpr unsigned kBlockShift = 6;        // 64 inodes per slot

// Blocks of one device are dense runs; mixing spreads them over the table.
std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

}  // namespace

std::size_t IdentitySet::Home(std::uint64_t device, std::uint64_t block) const {
  return Mix(block + 0x9e3779b97f4a7c15ULL * device) & (slots_.size() - 1);
}

bool IdentitySet::Insert(const FileId& id) {
  // At most half full, so every search ends at an empty slot.
  if (2 * (usedSlots_ + 1) > slots_.size()) Grow();
  const std::uint64_t block = id.inode >> kBlockShift;
  const std::uint64_t bit = std::uint64_t{1} << (id.inode & ((1u << kBlockShift) - 1));
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Home(id.device, block);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.bits == 0) {
      slot = {id.device, block, bit};
      ++usedSlots_;
      break;
    }
    if (slot.device == id.device && slot.block == block) {
      if (slot.bits & bit) return false;
      slot.bits |= bit;
      break;
    }
  }
  ++size_;
  return true;
}

void IdentitySet::Grow() {
  std::vector<Slot> old(slots_.empty() ? kInitialSlots : 2 * slots_.size());
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.bits == 0) continue;
    std::size_t i = Home(slot.device, slot.block);
    while (slots_[i].bits != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace fswalk
