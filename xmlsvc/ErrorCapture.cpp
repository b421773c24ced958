#include "xmlsvc/ErrorCapture.h"

#include <libxml/globals.h>
#include <libxslt/xsltutils.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "xmlsvc/FileUri.h"
#include "xmlsvc/OutOfMemory.h"

namespace xmlsvc::detail {
namespace {

// A broken document can report thousands of errors; the first ones tell the
// story and the console shows one line per file.
constexpr std::size_t kMaxMessages = 32;
constexpr std::size_t kMaxTextBytes = 2000;

// libxslt tells where an error happened on a line of its own before the
// reason: "compilation error: file F line N element E" (each part
// optional). The place, "F:N" or empty, when `text` is such a line.
std::optional<std::string> ErrorPlace(std::string_view text) {
  for (std::string_view kind : {"compilation error", "runtime error", "error"}) {
    if (!text.starts_with(kind)) continue;
    std::string_view rest = text.substr(kind.size());
    if (rest.empty()) return std::string();
    if (!rest.starts_with(": ")) return std::nullopt;
    rest.remove_prefix(2);
    if (!rest.starts_with("file ")) return rest.starts_with("element ") ? std::optional<std::string>("") : std::nullopt;
    rest.remove_prefix(5);
    if (std::size_t element = rest.rfind(" element "); element != std::string_view::npos) {
      rest = rest.substr(0, element);
    }
    std::string place;
    if (std::size_t line = rest.rfind(" line "); line != std::string_view::npos) {
      place.append(rest.substr(0, line)).append(":").append(rest.substr(line + 6));
    } else {
      place.append(rest);
    }
    return place;
  }
  return std::nullopt;
}

struct Collector {
  int depth = 0;
  std::vector<std::string> messages;
  // Generic handlers receive printf fragments; a message ends at a line break.
  std::string partial;
  // The place of an error whose reason comes next.
  std::optional<std::string> place;

  void Add(std::string text) {
    if (depth == 0 || messages.size() >= kMaxMessages) return;
    text = TrimMessage(ShowFileUrisAsPaths(text));
    if (text.empty()) return;
    if (std::optional<std::string> where = ErrorPlace(text)) {
      if (place && !place->empty()) messages.push_back(*place);
      place = std::move(where);
      return;
    }
    if (place && !place->empty()) text = *place + ": " + text;
    place.reset();
    messages.push_back(std::move(text));
  }

  void AddFragment(std::string_view fragment) {
    if (depth == 0) return;
    partial.append(fragment);
    for (std::size_t end = partial.find('\n'); end != std::string::npos; end = partial.find('\n')) {
      Add(partial.substr(0, end));
      partial.erase(0, end + 1);
    }
    if (partial.size() > kMaxTextBytes) {
      Add(std::move(partial));
      partial.clear();
    }
  }
};

// The calling thread's collector, there while a scope is open on the thread:
// the first scope makes it and the last one frees it. The slot is a plain
// pointer so that nothing of ours runs when a thread ends; MinGW runs the
// destructors of thread-local objects after their storage may be gone.
thread_local Collector* collector = nullptr;

Collector& OpenCollector() {
  if (!collector) collector = new Collector;
  return *collector;
}

// libxslt's channel is one for the process, while scopes open and close on
// any thread: ours is in place while any scope is open anywhere (it feeds the
// calling thread's collector), and what was there before comes back when the
// last one closes.
struct XsltChannel {
  std::mutex mutex;
  int users = 0;
  xmlGenericErrorFunc saved = nullptr;
  void* savedContext = nullptr;

  void Acquire() {
    std::lock_guard lock(mutex);
    if (users++ == 0) {
      saved = xsltGenericError;
      savedContext = xsltGenericErrorContext;
    }
    xsltSetGenericErrorFunc(nullptr, CollectGenericError);
  }

  void Release() {
    std::lock_guard lock(mutex);
    if (--users == 0) xsltSetGenericErrorFunc(savedContext, saved);
  }
};

XsltChannel xsltChannel;

// Cuts at `limit` bytes without splitting a UTF-8 sequence.
void CutUtf8(std::string& text, std::size_t limit) {
  if (text.size() <= limit) return;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

void SetThreadHandlers() {
  xmlSetStructuredErrorFunc(nullptr, CollectStructuredError);
  xmlSetGenericErrorFunc(nullptr, CollectGenericError);
}

bool HasColumn(int domain) {
  return domain == XML_FROM_PARSER || domain == XML_FROM_NAMESPACE || domain == XML_FROM_IO;
}

}  // namespace

std::string FormatVa(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char small[512];
  int length = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (length < 0) return std::string();
  if (static_cast<std::size_t>(length) < sizeof small) return std::string(small, length);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string TrimMessage(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    result.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c);
  }
  std::size_t begin = result.find_first_not_of(' ');
  if (begin == std::string::npos) return std::string();
  std::size_t end = result.size();
  while (end > begin && (result[end - 1] == ' ' || result[end - 1] == '.')) --end;
  return result.substr(begin, end - begin);
}

std::string DescribeError(const xmlError& error) {
  std::string text;
  if (error.file && *error.file) {
    text = ShowFileUrisAsPaths(error.file) + ":" + std::to_string(error.line) + ":";
    if (HasColumn(error.domain) && error.int2 > 0) text += std::to_string(error.int2) + ":";
    text += " ";
  } else if (error.line > 0) {
    text = "line " + std::to_string(error.line);
    if (HasColumn(error.domain) && error.int2 > 0) text += ", column " + std::to_string(error.int2);
    text += ": ";
  }
  text += error.message ? error.message : "";
  return TrimMessage(text);
}

void CollectStructuredError(void*, ReportedError error) {
  if (!error || !collector || collector->depth == 0) return;
  collector->Add(DescribeError(*error));
}

void CollectGenericError(void*, const char* format, ...) {
  if (!collector || collector->depth == 0 || !format) return;
  va_list args;
  va_start(args, format);
  std::string text = FormatVa(format, args);
  va_end(args);
  collector->AddFragment(text);
}

void DropMessage(void*, const char*, ...) {}

void InstallErrorHandlers() {
#if LIBXML_VERSION < 21300
  xmlThrDefSetStructuredErrorFunc(nullptr, CollectStructuredError);
  xmlThrDefSetGenericErrorFunc(nullptr, CollectGenericError);
#endif
  SetThreadHandlers();
  // libxslt keeps one error and one debug channel for the whole process.
  xsltSetGenericErrorFunc(nullptr, CollectGenericError);
  xsltSetGenericDebugFunc(nullptr, DropMessage);
}

ErrorScope::ErrorScope()
    : start_(OpenCollector().messages.size()),
      allocationFailures_(AllocationFailures()),
      savedStructured_(xmlStructuredError),
      savedStructuredContext_(xmlStructuredErrorContext),
      savedGeneric_(xmlGenericError),
      savedGenericContext_(xmlGenericErrorContext) {
  SetThreadHandlers();
  xsltChannel.Acquire();
  ++collector->depth;
}

ErrorScope::~ErrorScope() {
  collector->messages.resize(start_);
  if (--collector->depth == 0) {
    delete collector;
    collector = nullptr;
  }
  xsltChannel.Release();
  xmlSetGenericErrorFunc(savedGenericContext_, savedGeneric_);
  xmlSetStructuredErrorFunc(savedStructuredContext_, savedStructured_);
}

std::string ErrorScope::Text() const {
  std::vector<std::string> parts(collector->messages.begin() + start_, collector->messages.end());
  std::string pending = TrimMessage(collector->partial);
  if (!pending.empty()) parts.push_back(std::move(pending));
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0 && parts[i] == parts[i - 1]) continue;
    if (!text.empty()) text += "; ";
    text += parts[i];
  }
  CutUtf8(text, kMaxTextBytes);
  return TrimMessage(text);
}

bool ErrorScope::OutOfMemory() const {
  return AllocationFailures() != allocationFailures_;
}

void ErrorScope::ThrowIfOutOfMemory() const {
  if (OutOfMemory()) ThrowOutOfMemory();
}

void ErrorScope::Fail(const std::string& text) const {
  ThrowIfOutOfMemory();
  throw rtl::EOleException(text);
}

void ErrorScope::Fail(std::uint32_t code) const {
  ThrowIfOutOfMemory();
  std::string text = Text();
  if (text.empty()) text = rtl::Format(::msg::SOleError, {static_cast<std::int64_t>(code)});
  throw rtl::EOleException(text);
}

void ErrorScope::FailCreation(const char* classId) const {
  ThrowIfOutOfMemory();
  std::string text = Text();
  if (text.empty()) text = TrimMessage(std::strerror(ENOMEM));
  throw rtl::EOleSysError(rtl::Format(::msg::SOleSysError, {text, classId}));
}

}  // namespace xmlsvc::detail
