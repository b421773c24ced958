// XML Schema date and time values (xs:dateTime, xs:date, xs:time) as the
// date functions read them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace xmlsvc::msxsl {

enum class XsdTemporalKind { kDateTime, kDate, kTime };

struct XsdDateTime {
  XsdTemporalKind kind = XsdTemporalKind::kDateTime;
  // The date part; 1-1-1 for a time alone.
  int year = 1;
  int month = 1;
  int day = 1;
  // The time part; zero for a date alone. Fractions of a second past the
  // millisecond are dropped.
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  // Offset from UTC in minutes (east positive); none when the value has no
  // time zone.
  std::optional<int> zoneMinutes;

  bool HasDate() const { return kind != XsdTemporalKind::kTime; }
  bool HasTime() const { return kind != XsdTemporalKind::kDate; }
  bool operator==(const XsdDateTime&) const = default;
};

// Parses "YYYY-MM-DDThh:mm:ss[.s+][zone]", "YYYY-MM-DD[zone]" or
// "hh:mm:ss[.s+][zone]", zone being "Z" or "+hh:mm"/"-hh:mm" up to 14:00.
// White space around the value is ignored. Years run from 0001 to 9999 and
// are written with exactly four digits; the day must exist in its month
// (1900-02-29 does not, 2000-02-29 does). 24:00:00 stands for midnight at the
// end of the day and is read as 00:00:00 of the next day. Anything else gives
// nothing.
std::optional<XsdDateTime> ParseXsdDateTime(std::string_view text);

// The same point in time in UTC. A value without a time zone is taken to be
// in UTC already. A date alone stands for its midnight, so a zone east of UTC
// moves it to the day before; a time alone wraps around midnight. Nothing when
// the result falls outside the years 0001-9999.
std::optional<XsdDateTime> ToUtc(const XsdDateTime& value);

// "YYYY-MM-DDThh:mm:ss.sss", "YYYY-MM-DD" or "hh:mm:ss.sss" after the kind
// of the value; the time zone is not written.
std::string FormatSortable(const XsdDateTime& value);

// msxsl:utc: the value converted to UTC in its sortable form; "" for a value
// that is not an XML Schema dateTime, date or time.
std::string ToSortableUtc(std::string_view text);

// Day of the week of a valid date, 0 for Sunday to 6 for Saturday.
int DayOfWeek(int year, int month, int day);

}  // namespace xmlsvc::msxsl
