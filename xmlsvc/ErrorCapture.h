// The libraries' messages become exception text: while an ErrorScope is open
// on a thread, every message that libxml2 or libxslt reports on that thread
// is collected; outside any scope they are dropped. Nothing reaches the
// console.
#pragma once

#include <libxml/xmlerror.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xmlsvc::detail {

// The code shown when a failing call left no message ("unspecified failure").
inline constexpr std::uint32_t kUnspecifiedFailure = 0x80004005u;

class ErrorScope {
 public:
  ErrorScope();
  ~ErrorScope();
  ErrorScope(const ErrorScope&) = delete;
  ErrorScope& operator=(const ErrorScope&) = delete;

  // The messages collected since the scope opened, trimmed and joined on one
  // line; empty when there were none.
  std::string Text() const;
  // Throws rtl::EOleException with Text(), or "OLE error <code>" without it.
  [[noreturn]] void Fail(std::uint32_t code = kUnspecifiedFailure) const;
  // Throws rtl::EOleSysError for an object that could not be made.
  [[noreturn]] void FailCreation(const char* classId) const;

 private:
  std::size_t start_;
};

// Handlers for the libraries' error channels; they feed the open scope.
void CollectStructuredError(void* context, xmlErrorPtr error);
void CollectGenericError(void* context, const char* format, ...);
void DropMessage(void* context, const char* format, ...);

// Sets the handlers for the calling thread and as the default for threads
// created later, and libxslt's process-wide ones.
void InstallErrorHandlers();

// One message as shown: control characters become blanks; leading blanks and
// trailing blanks, control characters and full stops are removed.
std::string TrimMessage(std::string_view text);

}  // namespace xmlsvc::detail
