// The progress line of a long batch run: one line on standard error that
// shows the files done of the total, the rate and the time left, redrawn in
// place and erased before the summary line.
#pragma once

#include <chrono>
#include <string>

namespace program {

using ProgressClock = std::chrono::steady_clock;

// The line's text for `done` of `total` files after `elapsed` seconds.
std::string ProgressText(int done, int total, double elapsed);

// When the line is redrawn: at the first file, then at most ten times a
// second however fast the files go.
class RedrawSchedule {
 public:
  static constexpr ProgressClock::duration kInterval = std::chrono::milliseconds(100);

  // True when a redraw at `now` is due; it is then counted as done.
  bool Due(ProgressClock::time_point now);

 private:
  bool drawn_ = false;
  ProgressClock::time_point last_{};
};

// Used from the one thread that delivers the converter's events.
class ProgressLine {
 public:
  // A line that is never shown unless `shown`.
  explicit ProgressLine(bool shown);
  // Erases the line, also when a failure ends the run.
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // One more file is done, converted or failed, of `total`.
  void FileDone(int total);
  // Clears the line and leaves the cursor at its start.
  void Erase();

 private:
  bool shown_;
  int done_ = 0;
  std::size_t width_ = 0;  // characters on screen now
  ProgressClock::time_point start_;
  RedrawSchedule schedule_;
};

}  // namespace program
