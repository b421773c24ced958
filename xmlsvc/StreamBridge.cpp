/*
 * Lets a C library read and write an rtl::TStream through callbacks that return -1 where the
 * stream throws. Peek, Read and Write make their stream calls through Guarded, which records the
 * failure in the bridge. The caller must call ThrowIfFailed after the library returns, since only
 * that turns the record back into an exception.
 */
#include "xmlsvc/StreamBridge.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "rtl/Exceptions.h"
#include "rtl/Messages.h"
#include "rtl/Streams.h"
#include "xmlsvc/ErrorCapture.h"
#include "xmlsvc/OutOfMemory.h"

namespace xmlsvc::detail {
namespace {

// Exceptions must not cross the C libraries: each becomes a stored message.
template <typename Operation>
int Guarded(StreamBridge& bridge, const char* fallback, Operation operation) {
  // The first failure sticks: later calls no longer touch the stream, so the message kept is that
  // of the original cause.
  if (bridge.failed) return -1;
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    NoteAllocationFailure();
    bridge.outOfMemory = true;
  } catch (const rtl::EOutOfMemory&) {
    bridge.outOfMemory = true;
  } catch (const rtl::Exception& e) {
    bridge.failure = e.Message();
  } catch (const std::exception& e) {
    bridge.failure = e.what();
  } catch (...) {
    bridge.failure = fallback;
  }
  bridge.failure = TrimMessage(bridge.failure);
  if (bridge.failure.empty()) bridge.failure = fallback;
  bridge.failed = true;
  return -1;
}

}  // namespace

const std::string& StreamBridge::Peek(std::size_t count) {
  // A stream may deliver less than was asked, so this repeats: for a count of 4, reads of 3 and 1
  // bytes take two rounds. At the end of the stream or on failure the result is shorter than
  // `count`.
  while (!failed && peeked.size() < count) {
    char buffer[16];
    std::size_t wanted = std::min(sizeof buffer, count - peeked.size());
    int got = Guarded(*this, ::msg::SReadError,
                      [&] { return static_cast<int>(stream.Read(buffer, wanted)); });
    if (got <= 0) break;
    peeked.append(buffer, static_cast<std::size_t>(got));
  }
  return peeked;
}

int StreamBridge::Read(void* context, char* buffer, int length) {
  auto& bridge = *static_cast<StreamBridge*>(context);
  if (length <= 0) return 0;
  if (bridge.peekedUsed < bridge.peeked.size()) {
    // Peeked bytes are never mixed with fresh ones in one call: with 4 peeked and 4000 wanted,
    // this returns 4 and the next call goes to the stream. A short count is not the end; 0 is.
    std::size_t n =
        std::min(static_cast<std::size_t>(length), bridge.peeked.size() - bridge.peekedUsed);
    std::memcpy(buffer, bridge.peeked.data() + bridge.peekedUsed, n);
    bridge.peekedUsed += n;
    return static_cast<int>(n);
  }
  return Guarded(bridge, ::msg::SReadError, [&] {
    return static_cast<int>(bridge.stream.Read(buffer, static_cast<std::size_t>(length)));
  });
}

int StreamBridge::Write(void* context, const char* buffer, int length) {
  auto& bridge = *static_cast<StreamBridge*>(context);
  if (length <= 0) return 0;
  return Guarded(bridge, ::msg::SWriteError, [&] {
    bridge.stream.Write(buffer, static_cast<std::size_t>(length));
    return length;
  });
}

void StreamBridge::ThrowIfFailed() const {
  // Tested first because running out of memory also sets `failed`, with just the fallback text as
  // its message.
  if (outOfMemory) ThrowOutOfMemory();
  if (failed) throw rtl::EOleException(failure);
}

}  // namespace xmlsvc::detail
