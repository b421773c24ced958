/*
 * Keeps an in-memory stream in a string, with one position shared by reads and writes.
 */
#include "rtl/Streams.h"

#include <algorithm>
#include <cstring>

namespace rtl {

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
  std::size_t n = std::min(count, data_.size() - position_);
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  return n;
}

void TMemoryStream::Write(const void* buffer, std::size_t count) {
  const char* p = static_cast<const char*>(buffer);
  if (position_ == data_.size()) {
    data_.append(p, count);
  } else {
    // Overwrites what lies ahead and grows past the end: writing 10 bytes at position 2 of 5
    // replaces 3, leaving 12.
    data_.replace(position_, std::min(count, data_.size() - position_), p, count);
  }
  position_ += count;
}

}  // namespace rtl
