// The libraries' messages become exception text: while an ErrorScope is open,
// every message that libxml2 or libxslt reports is collected; outside any
// scope ours drop them. Nothing reaches the console.
//
// Threads: libxml2 keeps its handlers per thread, libxslt one for the whole
// process. A scope installs ours on its thread and puts back what it found
// when it closes; libxslt's is ours while any scope is open on any thread
// (messages go to the collector of the thread that reports them) and the one
// found before returns when the last scope closes. So a handler that other
// code set (or reset) is never in place during our calls and never
// overwritten after them. Scopes may be open on several threads at once.
#pragma once

#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

#include <cstdarg>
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
  // True when the libraries failed to allocate memory since the scope
  // opened.
  bool OutOfMemory() const;
  // Throws rtl::EOutOfMemory when OutOfMemory().
  void ThrowIfOutOfMemory() const;
  // Throws rtl::EOutOfMemory after a failed allocation, otherwise
  // rtl::EOleException with Text(), or "OLE error <code>" without it.
  [[noreturn]] void Fail(std::uint32_t code = kUnspecifiedFailure) const;
  // The same with our own words instead of the collected messages.
  [[noreturn]] void Fail(const std::string& text) const;
  // Throws rtl::EOleSysError for an object that could not be made.
  [[noreturn]] void FailCreation(const char* classId) const;

 private:
  std::size_t start_;
  std::uint64_t allocationFailures_;
  xmlStructuredErrorFunc savedStructured_;
  void* savedStructuredContext_;
  xmlGenericErrorFunc savedGeneric_;
  void* savedGenericContext_;
};

// What libxml2 hands a structured error handler: read-only from 2.12 on.
#if LIBXML_VERSION >= 21200
using ReportedError = const xmlError*;
#else
using ReportedError = xmlError*;
#endif

// Handlers for the libraries' error channels; they feed the open scope.
void CollectStructuredError(void* context, ReportedError error);
void CollectGenericError(void* context, const char* format, ...);
void DropMessage(void* context, const char* format, ...);

// Makes our handlers the ones in force outside any scope: for the calling
// thread, as the default for threads created later (up to libxml2 2.12;
// later ones have no such default, and every call of ours that can report
// opens a scope), and libxslt's.
void InstallErrorHandlers();

// One message as shown: control characters become blanks; leading blanks and
// trailing blanks, control characters and full stops are removed.
std::string TrimMessage(std::string_view text);

// One libxml2 error as shown: "file:line:column: message" for the parser,
// "file:line: message" or "line N: message" for the others; files as paths.
std::string DescribeError(const xmlError& error);

// printf-style formatting for the libraries' variadic callbacks.
std::string FormatVa(const char* format, va_list args);

}  // namespace xmlsvc::detail
