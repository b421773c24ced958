// Read and write callbacks that let libxml2 work on an rtl::TStream. A
// stream that throws is reported to the library as an I/O error and its
// message is kept, so that the call can fail with the stream's own text.
#pragma once

#include <cstddef>
#include <string>

namespace rtl {
class TStream;
}

namespace xmlsvc::detail {

struct StreamBridge {
  explicit StreamBridge(rtl::TStream& stream) : stream(stream) {}

  rtl::TStream& stream;
  bool failed = false;
  bool outOfMemory = false;
  std::string failure;
  std::string peeked;
  std::size_t peekedUsed = 0;

  // Reads up to `count` bytes ahead; Read hands them out again first.
  const std::string& Peek(std::size_t count);

  static int Read(void* context, char* buffer, int length);
  static int Write(void* context, const char* buffer, int length);
  // Throws rtl::EOleException with the stream's message when it failed,
  // rtl::EOutOfMemory when it ran out of memory.
  void ThrowIfFailed() const;
};

}  // namespace xmlsvc::detail
