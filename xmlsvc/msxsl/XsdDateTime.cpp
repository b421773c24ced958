/*
 * Reads the text forms of XML Schema dates and times into XsdDateTime values, shifts them to UTC
 * and writes them back as text. Parsing runs one Reader through the date, time and zone steps in
 * the order of the text, each step going on where the last one stopped. UTC conversion and the
 * 24:00:00 rollover both turn the calendar date into a count of days, do plain integer arithmetic
 * and turn it back. Failure travels as an empty optional, which ToSortableUtc turns into an empty
 * string.
 */
#include "xmlsvc/msxsl/XsdDateTime.h"

#include <chrono>
#include <cstdio>

#include "xmlsvc/msxsl/XsdLexical.h"

namespace xmlsvc::msxsl {

namespace {

constexpr int kMinutesPerDay = 24 * 60;

// Reads the value from left to right; a failed read ends the parse, so the
// position after it does not matter.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  // The '\0' at the end is neither a digit nor a separator the parser looks for, so reads that run
  // out of text fail without bounds checks of their own.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  bool Skip(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }

  // Exactly `count` digits.
  bool ReadDigits(int count, int& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (!IsDigit(Peek())) return false;
      value = value * 10 + (text_[pos_++] - '0');
    }
    return true;
  }

  // One or more digits after a decimal point, kept as milliseconds.
  bool ReadFraction(int& milliseconds, bool& allZero) {
    milliseconds = 0;
    allZero = true;
    int count = 0;
    while (IsDigit(Peek())) {
      const int digit = text_[pos_++] - '0';
      // Digits from the fourth on are dropped without rounding, so .9999 gives 999, but they still
      // count for allZero.
      if (count < 3) milliseconds = milliseconds * 10 + digit;
      if (digit != 0) allZero = false;
      ++count;
    }
    // Scales short fractions up: .5 is read as 5 and becomes 500.
    for (int i = count; i < 3; ++i) milliseconds *= 10;
    return count > 0;
  }

  // Looks ahead without moving: is there a digit at `offset`?
  bool DigitAt(std::size_t offset) const {
    return pos_ + offset < text_.size() && IsDigit(text_[pos_ + offset]);
  }
  char CharAt(std::size_t offset) const {
    return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0';
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must already be 1 to 12, since it indexes the table.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool ReadDate(Reader& in, XsdDateTime& value) {
  if (!in.ReadDigits(4, value.year) || !in.Skip('-') || !in.ReadDigits(2, value.month) ||
      !in.Skip('-') || !in.ReadDigits(2, value.day)) {
    return false;
  }
  // The month range is tested before DaysInMonth is called, and the short circuit keeps a month
  // such as 13 out of its table.
  return value.year >= 1 && value.month >= 1 && value.month <= 12 && value.day >= 1 &&
         value.day <= DaysInMonth(value.year, value.month);
}

// Reads hh:mm:ss[.s+]; `endOfDay` is set for 24:00:00.
bool ReadTime(Reader& in, XsdDateTime& value, bool& endOfDay) {
  if (!in.ReadDigits(2, value.hour) || !in.Skip(':') || !in.ReadDigits(2, value.minute) ||
      !in.Skip(':') || !in.ReadDigits(2, value.second)) {
    return false;
  }
  bool fractionZero = true;
  if (in.Skip('.') && !in.ReadFraction(value.millisecond, fractionZero)) return false;
  if (value.minute > 59 || value.second > 59) return false;
  endOfDay = value.hour == 24;
  if (endOfDay) {
    // The milliseconds alone would not do here: 24:00:00.0001 has 0 of them, yet it is past
    // midnight and is refused.
    if (value.minute != 0 || value.second != 0 || !fractionZero) return false;
    value.hour = 0;
  }
  return value.hour <= 23;
}

bool ReadZone(Reader& in, std::optional<int>& zoneMinutes) {
  // Leaves zoneMinutes unset, which keeps a missing zone distinct from the 0 of "Z".
  if (in.AtEnd()) return true;
  if (in.Skip('Z')) {
    zoneMinutes = 0;
    return true;
  }
  const char sign = in.Peek();
  if (sign != '+' && sign != '-') return false;
  in.Skip(sign);
  int hours = 0;
  int minutes = 0;
  if (!in.ReadDigits(2, hours) || !in.Skip(':') || !in.ReadDigits(2, minutes)) return false;
  if (minutes > 59 || hours > 14 || (hours == 14 && minutes != 0)) return false;
  // The sign covers hours and minutes together: -05:30 gives -330.
  zoneMinutes = (sign == '-' ? -1 : 1) * (hours * 60 + minutes);
  return true;
}

// Days since 1970-01-01, negative for earlier dates. The date must be a valid one.
long long DaysFromCivil(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days days{std::chrono::year{year} / static_cast<unsigned>(month) /
                      static_cast<unsigned>(day)};
  return days.time_since_epoch().count();
}

void CivilFromDays(long long days, XsdDateTime& value) {
  using namespace std::chrono;
  const year_month_day date{sys_days{std::chrono::days{days}}};
  value.year = static_cast<int>(date.year());
  value.month = static_cast<int>(static_cast<unsigned>(date.month()));
  value.day = static_cast<int>(static_cast<unsigned>(date.day()));
}

// Rounds toward negative infinity where the built-in division rounds toward zero: -30 / 1440 is 0,
// but here -1.
long long FloorDiv(long long a, long long b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

std::optional<XsdDateTime> ParseXsdDateTime(std::string_view text) {
  Reader in(TrimXmlSpace(text));
  XsdDateTime value;
  bool endOfDay = false;
  // A date begins with four digits and a hyphen, a time with two and a colon.
  if (in.DigitAt(0) && in.DigitAt(1) && in.CharAt(2) == ':') {
    value.kind = XsdTemporalKind::kTime;
    if (!ReadTime(in, value, endOfDay)) return std::nullopt;
  } else {
    if (!ReadDate(in, value)) return std::nullopt;
    value.kind = XsdTemporalKind::kDate;
    if (in.Skip('T')) {
      value.kind = XsdTemporalKind::kDateTime;
      if (!ReadTime(in, value, endOfDay)) return std::nullopt;
    }
  }
  if (!ReadZone(in, value.zoneMinutes) || !in.AtEnd()) return std::nullopt;
  // A time alone has no date to move, so its 24:00:00 simply stays 00:00:00.
  if (endOfDay && value.kind == XsdTemporalKind::kDateTime) {
    // Going through the day count carries over month and year ends: 1999-12-31T24:00:00 becomes
    // 2000-01-01T00:00:00.
    CivilFromDays(DaysFromCivil(value.year, value.month, value.day) + 1, value);
    if (value.year > 9999) return std::nullopt;
  }
  return value;
}

std::optional<XsdDateTime> ToUtc(const XsdDateTime& value) {
  XsdDateTime utc = value;
  // Set even if the input had no zone, so the result for such a value does not compare equal to
  // the input.
  utc.zoneMinutes = 0;
  const int zone = value.zoneMinutes.value_or(0);
  const long long dayMinutes = value.HasTime() ? value.hour * 60 + value.minute : 0;
  if (value.kind == XsdTemporalKind::kTime) {
    // The remainder keeps the sign of the dividend, hence the correction below: 00:30+01:00 gives
    // -30, then 1410, which is 23:30.
    long long minutes = (dayMinutes - zone) % kMinutesPerDay;
    if (minutes < 0) minutes += kMinutesPerDay;
    utc.hour = static_cast<int>(minutes / 60);
    utc.minute = static_cast<int>(minutes % 60);
    return utc;
  }
  // Zones are whole minutes, so seconds and milliseconds stay as copied.
  const long long total =
      DaysFromCivil(value.year, value.month, value.day) * kMinutesPerDay + dayMinutes - zone;
  // Totals before 1970 are negative; rounding down keeps the minutes left over within 0 to 1439.
  const long long days = FloorDiv(total, kMinutesPerDay);
  CivilFromDays(days, utc);
  // The shift can leave the range at either end: 0001-01-01T00:00:00+01:00 lands in year 0.
  if (utc.year < 1 || utc.year > 9999) return std::nullopt;
  if (value.HasTime()) {
    const long long minutes = total - days * kMinutesPerDay;
    utc.hour = static_cast<int>(minutes / 60);
    utc.minute = static_cast<int>(minutes % 60);
  }
  return utc;
}

std::string FormatSortable(const XsdDateTime& value) {
  char buffer[96];
  switch (value.kind) {
    case XsdTemporalKind::kDate:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", value.year, value.month, value.day);
      break;
    case XsdTemporalKind::kTime:
      std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", value.hour, value.minute,
                    value.second, value.millisecond);
      break;
    case XsdTemporalKind::kDateTime:
      std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", value.year,
                    value.month, value.day, value.hour, value.minute, value.second,
                    value.millisecond);
      break;
  }
  return buffer;
}

std::string ToSortableUtc(std::string_view text) {
  const std::optional<XsdDateTime> value = ParseXsdDateTime(text);
  if (!value) return std::string();
  const std::optional<XsdDateTime> utc = ToUtc(*value);
  return utc ? FormatSortable(*utc) : std::string();
}

int DayOfWeek(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days days{std::chrono::year{year} / static_cast<unsigned>(month) /
                      static_cast<unsigned>(day)};
  // c_encoding counts Sunday as 0, unlike iso_encoding, which gives 7.
  return static_cast<int>(weekday{days}.c_encoding());
}

}  // namespace xmlsvc::msxsl
