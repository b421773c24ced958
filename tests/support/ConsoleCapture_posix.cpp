/*
 * Points descriptors 1 and 2 at one temporary file and reads it back when the capture ends. Both
 * share one file offset, so neither stream overwrites the other. Finish does the work and the
 * destructor calls it too; a negative savedOut_ marks a capture that is already finished.
 */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>

#include "support/ConsoleCapture.h"

namespace testsupport {

ConsoleCapture::ConsoleCapture() {
  char name[] = "/tmp/veltrane-console-XXXXXX";
  file_ = mkstemp(name);
  if (file_ < 0) throw std::runtime_error("mkstemp failed");
  // The open descriptor keeps the file usable without a name, so it disappears by itself on the
  // last close.
  unlink(name);
  std::cout.flush();
  std::cerr.flush();
  fflush(stdout);
  fflush(stderr);
  savedOut_ = dup(1);
  savedErr_ = dup(2);
  dup2(file_, 1);
  dup2(file_, 2);
}

ConsoleCapture::~ConsoleCapture() {
  Finish();
}

std::string ConsoleCapture::Finish() {
  if (savedOut_ < 0) return std::string();
  // Text still buffered would otherwise come out on the real console after the switch back.
  std::cout.flush();
  std::cerr.flush();
  fflush(stdout);
  fflush(stderr);
  dup2(savedOut_, 1);
  dup2(savedErr_, 2);
  close(savedOut_);
  close(savedErr_);
  savedOut_ = savedErr_ = -1;
  std::string text;
  char buffer[4096];
  // Writing left the shared offset at the end of the text.
  lseek(file_, 0, SEEK_SET);
  for (ssize_t n; (n = read(file_, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(file_);
  file_ = -1;
  return text;
}

}  // namespace testsupport
