/*
 * Sends the C library's descriptors 1 and 2 and the process's standard handles to one temporary
 * file, then puts them back and returns the file's bytes. The constructor makes the switch, and
 * Finish undoes it once, called by the test or by the destructor.
 */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "support/ConsoleCapture.h"

namespace testsupport {

namespace {

// The program writes through the standard handles, the C library through
// descriptors 1 and 2: both are pointed at the file.
struct Saved {
  HANDLE out;
  HANDLE err;
};

// There is one pair for the whole process, so captures must not overlap: a second one would
// replace what the first has to restore.
Saved savedHandles;

}  // namespace

ConsoleCapture::ConsoleCapture() {
  wchar_t folder[MAX_PATH], name[MAX_PATH];
  if (!::GetTempPathW(MAX_PATH, folder) || !::GetTempFileNameW(folder, L"vtc", 0, name)) {
    throw std::runtime_error("no temporary file");
  }
  // GetTempFileNameW has already created the file, so CREATE_ALWAYS opens it and empties it. The
  // file is deleted when its last handle closes.
  const HANDLE h =
      ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create the capture file");
  // The descriptor takes over `h`, so _close on it closes the handle as well and no CloseHandle is
  // needed.
  file_ = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
  std::cout.flush();
  std::cerr.flush();
  fflush(stdout);
  fflush(stderr);
  savedOut_ = _dup(1);
  savedErr_ = _dup(2);
  _dup2(file_, 1);
  _dup2(file_, 2);
  savedHandles = {::GetStdHandle(STD_OUTPUT_HANDLE), ::GetStdHandle(STD_ERROR_HANDLE)};
  ::SetStdHandle(STD_OUTPUT_HANDLE, h);
  ::SetStdHandle(STD_ERROR_HANDLE, h);
}

ConsoleCapture::~ConsoleCapture() {
  Finish();
}

std::string ConsoleCapture::Finish() {
  if (savedOut_ < 0) return std::string();
  std::cout.flush();
  std::cerr.flush();
  fflush(stdout);
  fflush(stderr);
  ::SetStdHandle(STD_OUTPUT_HANDLE, savedHandles.out);
  ::SetStdHandle(STD_ERROR_HANDLE, savedHandles.err);
  _dup2(savedOut_, 1);
  _dup2(savedErr_, 2);
  _close(savedOut_);
  _close(savedErr_);
  savedOut_ = savedErr_ = -1;
  std::string text;
  char buffer[4096];
  _lseek(file_, 0, SEEK_SET);
  for (int n; (n = _read(file_, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  _close(file_);
  file_ = -1;
  return text;
}

}  // namespace testsupport
