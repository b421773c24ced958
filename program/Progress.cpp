#include "program/Progress.h"

#include <algorithm>
#include <cmath>

#include "program/Terminal.h"
#include "rtl/Console.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Utf8.h"

namespace program {

namespace {

std::string FormatRate(double perSecond) {
  if (perSecond >= 10) return std::to_string(std::llround(perSecond));
  long long tenths = std::llround(perSecond * 10);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// n (0 to 59) in two digits.
std::string TwoDigits(long long n) {
  return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// m:ss, or h:mm:ss from an hour on.
std::string FormatDuration(long long seconds) {
  long long hours = seconds / 3600;
  long long minutes = seconds / 60 % 60;
  std::string tail = TwoDigits(seconds % 60);
  if (hours == 0) return std::to_string(minutes) + ":" + tail;
  return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + tail;
}

// `text` cut to at most `columns` characters.
std::string_view FitTo(std::string_view text, std::size_t columns, std::size_t& characters) {
  std::size_t at = 0;
  for (characters = 0; at < text.size() && characters < columns; ++characters) {
    at += rtl::DecodeUtf8(text, at).length;
  }
  return text.substr(0, at);
}

}  // namespace

std::string ProgressText(int done, int total, double elapsed) {
  total = std::max(total, done);
  std::string rate = "-";
  std::string left = "-:--";
  if (done > 0 && elapsed > 0) {
    const double perSecond = done / elapsed;
    rate = FormatRate(perSecond);
    left = FormatDuration(std::llround((total - done) / perSecond));
  }
  return rtl::Format(msg::SProgress, {std::int64_t{done}, std::int64_t{total}, rate, left});
}

bool RedrawSchedule::Due(ProgressClock::time_point now) {
  if (drawn_ && now - last_ < kInterval) return false;
  drawn_ = true;
  last_ = now;
  return true;
}

ProgressLine::ProgressLine(bool shown) : shown_(shown), start_(ProgressClock::now()) {}

ProgressLine::~ProgressLine() {
  Erase();
}

void ProgressLine::FileDone(int total) {
  ++done_;
  if (!shown_) return;
  const ProgressClock::time_point now = ProgressClock::now();
  if (!schedule_.Due(now)) return;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  const std::string text = ProgressText(done_, total, elapsed);
  // One column is kept free: writing into the last one wraps on some
  // terminals, and a wrapped line can no longer be redrawn in place.
  const int columns = StandardErrorColumns();
  std::size_t width = 0;
  std::string line = "\r";
  try {
    line += rtl::ToOem(FitTo(text, columns > 1 ? columns - 1 : text.size(), width));
  } catch (const rtl::Exception&) {
    // A character set the console cannot be written in; the summary line
    // reports that. The line is not worth failing a file for.
    shown_ = false;
    return;
  }
  if (width < width_) line.append(width_ - width, ' ');
  WriteStandardError(line);
  width_ = std::max(width, width_);
}

void ProgressLine::Erase() {
  if (width_ == 0) return;
  std::string blank(width_ + 2, ' ');
  blank.front() = '\r';
  blank.back() = '\r';
  WriteStandardError(blank);
  width_ = 0;
}

}  // namespace program
