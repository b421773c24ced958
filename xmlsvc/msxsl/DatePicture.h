// Formatting of dates and times by pictures (msxsl:format-date and
// msxsl:format-time).
#pragma once

#include <string>
#include <string_view>

#include "xmlsvc/msxsl/DateLocale.h"
#include "xmlsvc/msxsl/XsdDateTime.h"

namespace xmlsvc::msxsl {

// The date part of `value` by a picture of d, dd (day 1-31, 01-31), ddd, dddd
// (short, full weekday), M, MM (month 1-12, 01-12), MMM, MMMM (short, full
// month name), y, yy (year 0-99, 00-99), yyyy (four digits), g or gg (era).
// Longer runs act as the longest form. Month names take the genitive when a
// day number (d or dd) stands in the picture. An empty picture is the
// locale's short date.
std::string FormatDatePicture(const XsdDateTime& value, std::string_view picture,
                              DateLocale locale);

// The time part of `value` by a picture of h, hh (hour 1-12, 01-12; hour 0 is
// 12), H, HH (0-23, 00-23), m, mm, s, ss, t (A or P), tt (AM or PM). Longer runs
// act as the two-letter form. An empty picture is the locale's time picture.
std::string FormatTimePicture(const XsdDateTime& value, std::string_view picture,
                              DateLocale locale);

// msxsl:format-date over strings: "" when `value` is no XML Schema date or
// dateTime. The date is taken as written, whatever its time zone.
std::string FormatXsdDate(std::string_view value, std::string_view picture,
                          std::string_view localeName);

// msxsl:format-time over strings: "" when `value` is no XML Schema time or
// dateTime. The time is taken as written, whatever its time zone.
std::string FormatXsdTime(std::string_view value, std::string_view picture,
                          std::string_view localeName);

}  // namespace xmlsvc::msxsl
