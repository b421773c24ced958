#include "SpecialFiles.h"

namespace xmlsvctest {

// Windows file systems hold no FIFOs and no sockets; devices (NUL, CON ...)
// are what the tests use instead.
bool MakeFifo(const std::string&) {
  return false;
}

LocalSocketFile::LocalSocketFile(const std::string&) {}

LocalSocketFile::~LocalSocketFile() = default;

FifoWriter::FifoWriter(const std::string&) {}

FifoWriter::~FifoWriter() = default;

}  // namespace xmlsvctest
