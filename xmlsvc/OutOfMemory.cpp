#include "xmlsvc/OutOfMemory.h"

#include <libxml/xmlmemory.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "rtl/Exceptions.h"
#include "rtl/Messages.h"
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

}  // namespace

void InstallAllocationWatch() {
  if (reporting) {
    xmlMemSetup(reporting->release, reporting->allocate, reporting->reallocate,
                reporting->duplicate);
    return;
  }
  // The functions pair with the C library's, so blocks allocated before the
  // switch are freed correctly after it.
  xmlMemSetup(Free, CountingMalloc, CountingRealloc, CountingStrdup);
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
