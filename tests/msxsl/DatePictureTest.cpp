/*
 * Checks how date and time strings are rendered through picture strings in the two supported
 * locales. Tables of value, picture, locale and expected text are run through FormatXsdDate and
 * FormatXsdTime, which get separate tables because each leaves the other's letters as plain text.
 * Two smaller tests call TokenizePicture and ResolveDateLocale directly, so a wrong split or a
 * wrong locale shows up without a formatted date around it. The tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include "xmlsvc/msxsl/DateLocale.h"
#include "xmlsvc/msxsl/DatePicture.h"
#include "xmlsvc/msxsl/PictureTokens.h"

namespace {

using namespace xmlsvc::msxsl;

// One row for either formatter. Rows are filled by position and all four fields have the same
// type, so swapping two of them still compiles.
struct FormatCase {
  const char* value;
  // An empty picture selects the default format of the locale.
  const char* picture;
  // An empty name means en-US.
  const char* locale;
  // Empty when the value has no date, or no time, to show; the formatters report bad input this
  // way.
  const char* expected;
};

// One or two y give the year modulo 100, so 2000 with "y yy" becomes "0 00", while three or more
// give at least four digits, so year 99 becomes "0099". In Russian the whole picture decides the
// month's case: "MMMM dd" has the day after the month and still gives the genitive. A weekday
// (dddd) or a quoted 'd' does not count as a day number.
TEST(MsxslFormatDate, PicturesAndLocales) {
  const FormatCase cases[] = {
      // Numbers with and without leading zeros.
      {"2005-03-04", "M/d/y", "en-US", "3/4/5"},
      {"2005-03-04", "MM/dd/yy", "en-US", "03/04/05"},
      {"2026-12-14", "M/d/y", "en-US", "12/14/26"},
      {"2026-12-14", "yyyy-MM-dd", "", "2026-12-14"},
      {"2000-01-09", "y yy", "", "0 00"},
      {"0099-01-01", "yyyy y", "", "0099 99"},
      {"0099-01-01", "yyy|yyyyy", "", "0099|0099"},
      // Names.
      {"2026-12-14", "ddd MMM", "en-US", "Mon Dec"},
      {"2026-12-14", "dddd, MMMM d, yyyy", "en-US", "Monday, December 14, 2026"},
      {"2026-12-14", "ddddd MMMMM", "en-US", "Monday December"},
      {"1900-02-28", "dddd", "", "Wednesday"},
      {"2000-02-29", "dddd d MMMM yyyy", "", "Tuesday 29 February 2000"},
      {"2026-05-09", "ddd", "", "Sat"},
      // Russian: genitive month after a day number, nominative otherwise.
      {"2026-12-14", "d MMMM yyyy", "ru-RU", "14 декабря 2026"},
      {"2026-12-14", "MMMM yyyy", "ru-RU", "декабрь 2026"},
      {"2026-12-14", "MMMM", "ru-RU", "декабрь"},
      {"2026-12-14", "dddd, d MMMM yyyy", "ru-RU", "понедельник, 14 декабря 2026"},
      {"2026-12-14", "dddd, MMMM", "ru-RU", "понедельник, декабрь"},
      {"2026-12-14", "MMMM dd", "ru-RU", "декабря 14"},
      {"2026-12-14", "ddd", "ru-RU", "пн"},
      {"2026-05-09", "d MMM", "ru-RU", "9 мая"},
      {"2026-05-09", "MMM", "ru-RU", "май"},
      {"2026-05-09", "d MMMM", "ru-RU", "9 мая"},
      {"2026-03-01", "'d' MMMM", "ru-RU", "d март"},
      {"2026-01-04", "dddd", "ru-RU", "воскресенье"},
      // Locale names: either separator, any case, white space; unknown is en-US.
      {"2026-12-14", "d MMMM", "ru_ru", "14 декабря"},
      {"2026-12-14", "d MMMM", "RU-RU", "14 декабря"},
      {"2026-12-14", "d MMMM", " Ru_Ru ", "14 декабря"},
      {"2026-12-14", "d MMMM", "ru", "14 декабря"},
      {"2026-12-14", "d MMMM", "EN_us", "14 December"},
      {"2026-12-14", "d MMMM", "de-DE", "14 December"},
      {"2026-12-14", "d MMMM", "ru-RU-x", "14 December"},
      {"2026-12-14", "d MMMM", "russian", "14 December"},
      // Era.
      {"2026-12-14", "gg yyyy", "en-US", "A.D. 2026"},
      {"2026-12-14", "yyyy g", "ru-RU", "2026 н.э."},
      // Literals: quoted text, doubled quotes, characters that are no picture.
      {"2026-12-14", "'Day' d", "", "Day 14"},
      {"2026-12-14", "d 'of' MMMM", "", "14 of December"},
      {"2026-12-14", "yyyy 'o''clock'", "", "2026 o'clock"},
      {"2026-12-14", "d''M", "", "14'12"},
      {"2026-12-14", "'unclosed d M", "", "unclosed d M"},
      {"2026-12-14", "h:mm:ss tt", "", "h:mm:ss tt"},
      {"2026-12-14", "D/Y/m", "", "D/Y/m"},
      {"2026-12-14", "<yyyy>", "", "<2026>"},
      // An empty picture is the locale's short date.
      {"2026-12-14", "", "en-US", "12/14/2026"},
      {"2026-03-04", "", "ru-RU", "04.03.2026"},
      // The date of a dateTime as written, whatever its zone.
      {"2026-12-14T23:30:00+03:00", "yyyy-MM-dd", "", "2026-12-14"},
      {"2026-12-14T00:30:00-05:00", "yyyy-MM-dd", "", "2026-12-14"},
      {"2026-12-14Z", "d", "", "14"},
      {"2026-12-31T24:00:00", "yyyy-MM-dd", "", "2027-01-01"},
      {" 2026-12-14 ", "d", "", "14"},
      // No date.
      {"", "d", "", ""},
      {"10:00:00", "d", "", ""},
      {"1900-02-29", "d", "", ""},
      {"2026-02-30", "d", "", ""},
      {"not a date", "d", "", ""},
  };
  for (const FormatCase& c : cases) {
    // A mismatch does not end the loop, so one run reports every bad row. All rows fail on this
    // same line, hence the message that spells out the row.
    EXPECT_EQ(FormatXsdDate(c.value, c.picture, c.locale), c.expected)
        << '"' << c.value << "\" picture \"" << c.picture << "\" locale \"" << c.locale << '"';
  }
}

// The h letters show the hour modulo 12 with 0 written as 12: 13 gives 1, while 0 and 12 both give
// 12, and only t or tt tells them apart. The markers stay AM and PM in ru-RU too, whose default
// picture uses the 24-hour clock without a leading zero, as in "9:05:00". A time without seconds,
// such as "10:00", is rejected.
TEST(MsxslFormatTime, PicturesAndLocales) {
  const FormatCase cases[] = {
      // Twelve-hour clock: hour 0 is 12 AM, hour 12 is 12 PM.
      {"00:00:00", "h:mm tt", "", "12:00 AM"},
      {"00:59:59", "hh:mm:ss t", "", "12:59:59 A"},
      {"11:59:59", "h:mm:ss tt", "", "11:59:59 AM"},
      {"12:00:00", "h tt", "", "12 PM"},
      {"12:30:00", "hh:mm t", "", "12:30 P"},
      {"13:07:00", "hh:mm t", "", "01:07 P"},
      {"23:59:59", "h:m:s tt", "", "11:59:59 PM"},
      // Twenty-four-hour clock.
      {"00:00:00", "H:mm", "", "0:00"},
      {"09:05:03", "HH:mm:ss", "", "09:05:03"},
      {"09:05:03", "H:m:s", "", "9:5:3"},
      {"23:04:00", "HH.mm", "", "23.04"},
      // Longer runs act as two letters.
      {"01:02:03", "hhh:mmm:sss ttt", "", "01:02:03 AM"},
      // The time of a dateTime as written; fractions are not shown.
      {"2026-12-14T00:05:09+03:00", "h:mm:ss tt", "", "12:05:09 AM"},
      {"2026-12-14T18:45:00Z", "HH:mm", "ru-RU", "18:45"},
      {"10:00:00.999", "HH:mm:ss", "", "10:00:00"},
      {"10:00:00+03:00", "HH:mm", "", "10:00"},
      {"24:00:00", "HH:mm", "", "00:00"},
      // Literals, date letters among them.
      {"10:05:00", "HH 'h' mm", "", "10 h 05"},
      {"10:05:00", "d HH M y", "", "d 10 M y"},
      {"10:05:00", "HH''mm", "", "10'05"},
      // Locales: en-US and ru-RU default pictures; t and tt are the same.
      {"13:05:00", "", "en-US", "1:05:00 PM"},
      {"13:05:00", "", "", "1:05:00 PM"},
      {"13:05:00", "", "ru-RU", "13:05:00"},
      {"09:05:00", "", "ru_RU", "9:05:00"},
      {"13:05:00", "h tt", "ru-RU", "1 PM"},
      // No time.
      {"", "HH", "", ""},
      {"2026-12-14", "HH", "", ""},
      {"25:00:00", "HH", "", ""},
      {"10:00", "HH", "", ""},
      {"noon", "HH", "", ""},
  };
  for (const FormatCase& c : cases) {
    // The zone is ignored here, not applied: 00:05:09+03:00 is shown as 12:05:09 AM.
    EXPECT_EQ(FormatXsdTime(c.value, c.picture, c.locale), c.expected)
        << '"' << c.value << "\" picture \"" << c.picture << "\" locale \"" << c.locale << '"';
  }
}

// A token is a letter with its run length, or a literal with letter '\0', length 0 and its text.
// The second argument of TokenizePicture lists the letters that count as picture letters.
TEST(MsxslPictureTokens, RunsQuotesAndLiterals) {
  // "dd" gives {d, 2}, the unquoted ". " becomes a literal, and the quoted part loses its outer
  // quotes, keeps its d as text and turns the doubled quote into one.
  const std::vector<PictureToken> expected = {
      {'d', 2, ""}, {'\0', 0, ". "}, {'M', 4, ""}, {'\0', 0, " it's d "}, {'y', 1, ""},
  };
  EXPECT_EQ(TokenizePicture("dd. MMMM' it''s d 'y", "dMyg"), expected);
  EXPECT_TRUE(TokenizePicture("", "dMyg").empty());
  // Outside quoted text a pair of quotes is one apostrophe, not an empty literal.
  EXPECT_EQ(TokenizePicture("''", "dMyg"), (std::vector<PictureToken>{{'\0', 0, "'"}}));
}

// Names are matched as a whole after case and separator are evened out.
TEST(MsxslDateLocale, ResolvesNames) {
  EXPECT_EQ(ResolveDateLocale(""), DateLocale::kEnUs);
  EXPECT_EQ(ResolveDateLocale("en-US"), DateLocale::kEnUs);
  EXPECT_EQ(ResolveDateLocale("ru-RU"), DateLocale::kRuRu);
  EXPECT_EQ(ResolveDateLocale("rU_rU"), DateLocale::kRuRu);
  EXPECT_EQ(ResolveDateLocale("fr-FR"), DateLocale::kEnUs);
  // Sharing the language is not enough: ru-BY falls back to en-US, although a bare "ru" is
  // accepted as Russian in the date table above.
  EXPECT_EQ(ResolveDateLocale("ru-BY"), DateLocale::kEnUs);
}

}  // namespace
