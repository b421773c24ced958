// Running out of memory inside an XML call is reported as rtl::EOutOfMemory
// ("Out of memory"), whether libxml2 or libxslt failed to allocate (they
// carry on with partial results, so every failed allocation is counted) or
// our own code threw std::bad_alloc.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

namespace xmlsvc::detail {

// Makes the libraries allocate through functions that count the allocations
// that fail on the calling thread. Called once by InitializeXmlServices.
void InstallAllocationWatch();

// Failed allocations on this thread since it started.
std::uint64_t AllocationFailures();

// Counts a failure that our own code met inside a library callback, where no
// exception may pass.
void NoteAllocationFailure();

[[noreturn]] void ThrowOutOfMemory();

// Runs `action`; std::bad_alloc leaves it as rtl::EOutOfMemory. Every handle
// is owned by an object on the way, so unwinding releases it.
template <typename Action>
decltype(auto) OutOfMemoryAsException(Action&& action) {
  try {
    return std::forward<Action>(action)();
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
}

}  // namespace xmlsvc::detail
