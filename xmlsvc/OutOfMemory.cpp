#include "xmlsvc/OutOfMemory.h"

#include <libxml/xmlmemory.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "rtl/Exceptions.h"
#include "rtl/Messages.h"
#include "xmlsvc/ParseArena.h"
#include "xmlsvc/XmlServices.h"

namespace xmlsvc::detail {
namespace {

thread_local std::uint64_t failures = 0;

void* CountingMalloc(std::size_t size) {
  void* block = std::malloc(size);
  if (!block) ++failures;
  return block;
}

void* CountingRealloc(void* old, std::size_t size) {
  void* block = std::realloc(old, size);
  if (!block && size > 0) ++failures;
  return block;
}

char* CountingStrdup(const char* text) {
  char* copy = strdup(text);
  if (!copy) ++failures;
  return copy;
}

void Free(void* block) {
  std::free(block);
}

// Set before the services start, then only read.
std::optional<ReportingAllocator> reporting;
// What the functions below fall back on: the reporting allocator, or the C
// library's behind the counting layer. Set once, before the services start.
ReportingAllocator heap{CountingMalloc, CountingRealloc, Free, CountingStrdup};

// The libraries allocate from the arena of an open ParseArena::Scope on the
// calling thread, from the heap otherwise; a block of any arena is never
// freed on its own. A request that the arena cannot take goes to the heap,
// and the arena notes that its tree may hold heap blocks.
void* ArenaMalloc(std::size_t size) {
  if (ParseArena* arena = ParseArena::Active()) {
    if (void* block = arena->Allocate(size)) return block;
    arena->NoteSpill();
  }
  return heap.allocate(size);
}

void* ArenaRealloc(void* old, std::size_t size) {
  if (!old) return ArenaMalloc(size);
  if (!ParseArena::Owns(old)) {
    // A heap block stays on the heap.
    if (ParseArena* arena = ParseArena::Active()) arena->NoteSpill();
    return heap.reallocate(old, size);
  }
  const std::size_t have = ParseArena::BlockSize(old);
  if (size <= have) return old;
  void* block = ArenaMalloc(size);
  if (block) std::memcpy(block, old, have);
  return block;
}

void ArenaFree(void* block) {
  if (block && !ParseArena::Owns(block)) heap.release(block);
}

char* ArenaStrdup(const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(ArenaMalloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

void InstallAllocationWatch() {
  // The counting functions pair with the C library's, so blocks allocated
  // before the switch are freed correctly after it.
  if (reporting) heap = *reporting;
  xmlMemSetup(ArenaFree, ArenaMalloc, ArenaRealloc, ArenaStrdup);
}

std::uint64_t AllocationFailures() {
  return failures;
}

void NoteAllocationFailure() {
  ++failures;
}

void ThrowOutOfMemory() {
  throw rtl::EOutOfMemory(::msg::SOutOfMemory);
}

}  // namespace xmlsvc::detail

namespace xmlsvc {

void UseReportingAllocator(const ReportingAllocator& allocator) {
  detail::reporting = allocator;
}

void NoteFailedAllocation() noexcept {
  detail::NoteAllocationFailure();
}

}  // namespace xmlsvc
