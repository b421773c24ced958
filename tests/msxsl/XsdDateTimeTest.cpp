/*
 * Checks the parsing of XML Schema dates, times and dateTimes, their conversion to UTC text that
 * sorts by time, and the weekday calculation. ToSortableUtc is driven by a table of strings, with
 * an empty result standing for input that is invalid or leaves the supported years.
 * ParseXsdDateTime is checked field by field, because its result keeps the value as written
 * together with its zone.
 */
#include <gtest/gtest.h>

#include "xmlsvc/msxsl/XsdDateTime.h"

namespace {

using namespace xmlsvc::msxsl;

// One conversion; an empty expected text means the input is refused.
struct UtcCase {
  const char* input;
  const char* expected;
};

// The zone offset is subtracted: 10:00 at -05:30 is 10:00 plus 5:30, or 15:30. A date counts as
// its midnight, so +03:00 moves it to 21:00 the day before and the date changes, while -05:00
// moves it to 05:00 the same day and it does not. Hour 24 is valid only with zero minutes, seconds
// and fraction, and offsets end at 14:00 exactly.
TEST(MsxslXsdDateTime, ConvertsToSortableUtc) {
  const UtcCase cases[] = {
      // Zones: east moves back, west forward, Z and no zone stay.
      {"2026-12-14T10:00:00+03:00", "2026-12-14T07:00:00.000"},
      {"2026-12-14T10:00:00-05:30", "2026-12-14T15:30:00.000"},
      {"2026-12-14T10:00:00Z", "2026-12-14T10:00:00.000"},
      {"2026-12-14T10:00:00-00:00", "2026-12-14T10:00:00.000"},
      {"2026-12-14T10:00:00", "2026-12-14T10:00:00.000"},
      {"2026-12-14T10:00:00+14:00", "2026-12-13T20:00:00.000"},
      // Crossing days, months, years and leap days.
      {"2026-01-01T01:30:00+03:00", "2025-12-31T22:30:00.000"},
      {"2026-12-31T23:00:00-02:00", "2027-01-01T01:00:00.000"},
      {"2000-02-28T23:00:00-01:00", "2000-02-29T00:00:00.000"},
      {"1900-02-28T23:00:00-01:00", "1900-03-01T00:00:00.000"},
      {"2000-03-01T00:30:00+01:00", "2000-02-29T23:30:00.000"},
      // Fractions: padded, then cut to milliseconds without rounding.
      {"2026-12-14T10:00:00.5Z", "2026-12-14T10:00:00.500"},
      {"2026-12-14T10:00:00.123999Z", "2026-12-14T10:00:00.123"},
      {"2026-12-14T23:59:59.9999Z", "2026-12-14T23:59:59.999"},
      // End of day.
      {"2026-12-31T24:00:00", "2027-01-01T00:00:00.000"},
      {"2026-12-31T24:00:00.000+01:00", "2026-12-31T23:00:00.000"},
      // A date alone is its midnight.
      {"2026-12-14", "2026-12-14"},
      {"2026-12-14Z", "2026-12-14"},
      {"2026-12-14+03:00", "2026-12-13"},
      {"2026-12-14-05:00", "2026-12-14"},
      {"2000-02-29", "2000-02-29"},
      // A time alone wraps around midnight.
      {"10:00:00+03:00", "07:00:00.000"},
      {"01:00:00+03:00", "22:00:00.000"},
      {"23:30:00-01:00", "00:30:00.000"},
      {"24:00:00", "00:00:00.000"},
      {"12:34:56.7", "12:34:56.700"},
      // White space around the value.
      {"  2026-12-14T10:00:00Z\n", "2026-12-14T10:00:00.000"},
      {"\t10:00:00 ", "10:00:00.000"},
      // Years 0001-9999 only, before and after conversion.
      {"0001-01-01T00:00:00", "0001-01-01T00:00:00.000"},
      {"9999-12-31T23:59:59", "9999-12-31T23:59:59.000"},
      {"0001-01-01T00:00:00+01:00", ""},
      {"9999-12-31T23:00:00-01:00", ""},
      {"9999-12-31T24:00:00", ""},
      {"0000-01-01", ""},
      {"10000-01-01", ""},
      {"-0001-01-01", ""},
      // Not a date or time.
      {"", ""},
      {"   ", ""},
      {"abc", ""},
      {"1900-02-29", ""},
      {"2001-02-29", ""},
      {"2026-04-31", ""},
      {"2026-13-01", ""},
      {"2026-00-10", ""},
      {"2026-12-00", ""},
      {"2026-12-14T25:00:00", ""},
      {"2026-12-14T24:00:01", ""},
      {"2026-12-14T24:00:00.1", ""},
      {"2026-12-14T10:60:00", ""},
      {"2026-12-14T10:00:60", ""},
      {"2026-12-14T10:00", ""},
      {"2026-12-14T", ""},
      {"2026-12-14T10:00:00.", ""},
      {"2026-12-14T10:00:00+15:00", ""},
      {"2026-12-14T10:00:00+14:01", ""},
      {"2026-12-14T10:00:00+03:60", ""},
      {"2026-12-14T10:00:00+0300", ""},
      {"2026-12-14T10:00:00 Z", ""},
      {"2026-12-14T10:00:00z", ""},
      {"2026-12-14 10:00:00", ""},
      {"14-12-2026", ""},
      {"2026-1-14", ""},
      {"1:00:00", ""},
      {"10:00:00Zjunk", ""},
  };
  for (const UtcCase& c : cases) {
    // The quotes in the message make white space around a failing input visible.
    EXPECT_EQ(ToSortableUtc(c.input), c.expected) << '"' << c.input << '"';
  }
}

// The fields hold local time: the hour stays 23 and the zone is stored beside it as 3 * 60 = 180
// minutes. The fraction .25 is padded to 250 milliseconds.
TEST(MsxslXsdDateTime, ParsesKindAndKeepsZone) {
  const auto dateTime = ParseXsdDateTime("2026-12-14T23:30:05.25+03:00");
  ASSERT_TRUE(dateTime);
  XsdDateTime expected;
  expected.kind = XsdTemporalKind::kDateTime;
  expected.year = 2026;
  expected.month = 12;
  expected.day = 14;
  expected.hour = 23;
  expected.minute = 30;
  expected.second = 5;
  expected.millisecond = 250;
  expected.zoneMinutes = 180;
  // Compares the whole value, so a field left unset above must match its default.
  EXPECT_EQ(*dateTime, expected);

  const auto date = ParseXsdDateTime("2026-12-14");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->kind, XsdTemporalKind::kDate);
  // A missing zone is kept apart from a zone of zero, even though both convert to the same UTC
  // text.
  EXPECT_FALSE(date->zoneMinutes.has_value());

  const auto time = ParseXsdDateTime("08:15:00-02:30");
  ASSERT_TRUE(time);
  EXPECT_EQ(time->kind, XsdTemporalKind::kTime);
  // The sign covers hours and minutes alike: -(2 * 60 + 30) = -150.
  EXPECT_EQ(time->zoneMinutes, -150);
}

// Monday is 1 and Friday is 5. The two dates of 1900 are consecutive days, so a wrongly added leap
// day would make the second one 5. Year 99 is taken literally; read as 1999 it would give 5, a
// Friday.
TEST(MsxslXsdDateTime, DayOfWeekAcrossCenturies) {
  EXPECT_EQ(DayOfWeek(2026, 12, 14), 1);  // Monday
  EXPECT_EQ(DayOfWeek(1900, 2, 28), 3);   // Wednesday
  EXPECT_EQ(DayOfWeek(1900, 3, 1), 4);    // Thursday: 1900 has no 29 February
  EXPECT_EQ(DayOfWeek(2000, 2, 29), 2);   // Tuesday
  EXPECT_EQ(DayOfWeek(99, 1, 1), 4);      // Thursday
  EXPECT_EQ(DayOfWeek(9999, 12, 31), 5);  // Friday
}

}  // namespace
