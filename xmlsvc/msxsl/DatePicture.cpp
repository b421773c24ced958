/*
 * Renders a parsed date or time by walking the tokens of a picture and appending one piece of text
 * for each. The functions that take strings parse the value, give an empty result when parsing
 * fails or the needed part is absent, and then resolve the locale name and call the picture
 * functions. An empty picture is replaced by the one in the locale's table before tokenizing, so
 * default and caller pictures take the same path.
 */
#include "xmlsvc/msxsl/DatePicture.h"

#include <algorithm>
#include <optional>

#include "xmlsvc/msxsl/PictureTokens.h"

namespace xmlsvc::msxsl {

namespace {

// Pads with zeros up to `width` but never cuts: 7 at width 2 gives "07", while 12 at width 1 stays
// "12".
void AppendNumber(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

// Runs of three or more d name the weekday, so they do not call for the genitive.
bool HasDayNumber(const std::vector<PictureToken>& tokens) {
  return std::any_of(tokens.begin(), tokens.end(),
                     [](const PictureToken& t) { return t.letter == 'd' && t.count <= 2; });
}

}  // namespace

std::string FormatDatePicture(const XsdDateTime& value, std::string_view picture,
                              DateLocale locale) {
  const DateLocaleNames& names = NamesOf(locale);
  if (picture.empty()) picture = names.datePicture;
  const std::vector<PictureToken> tokens = TokenizePicture(picture, "dMyg");
  // Settled before the loop because the month may come first: in "MMMM d" the day number follows
  // the name that depends on it.
  const bool genitive = HasDayNumber(tokens);
  // Index into the month tables, so value.month has to be 1 to 12.
  const int month = value.month - 1;

  std::string out;
  for (const PictureToken& token : tokens) {
    switch (token.letter) {
      case 'd':
        if (token.count <= 2) {
          AppendNumber(out, value.day, token.count);
        } else {
          // The result indexes tables that begin with Sunday, so 0 has to mean Sunday.
          const int weekday = DayOfWeek(value.year, value.month, value.day);
          out += token.count == 3 ? names.shortWeekdays[weekday] : names.weekdays[weekday];
        }
        break;
      case 'M':
        if (token.count <= 2) {
          AppendNumber(out, value.month, token.count);
        } else if (token.count == 3) {
          out += genitive ? names.shortMonthsGenitive[month] : names.shortMonths[month];
        } else {
          out += genitive ? names.monthsGenitive[month] : names.months[month];
        }
        break;
      case 'y':
        if (token.count <= 2) {
          // For 2005 the remainder is 5: y gives "5" and yy gives "05".
          AppendNumber(out, value.year % 100, token.count);
        } else {
          // Three or more y land here: 987 becomes "0987", and a five-digit year is written whole.
          AppendNumber(out, value.year, 4);
        }
        break;
      case 'g':
        out += names.era;
        break;
      default:
        out += token.literal;
        break;
    }
  }
  return out;
}

std::string FormatTimePicture(const XsdDateTime& value, std::string_view picture,
                              DateLocale locale) {
  const DateLocaleNames& names = NamesOf(locale);
  if (picture.empty()) picture = names.timePicture;
  // Hours 0 and 12 both leave remainder 0 and show as 12; 13 shows as 1.
  const int hour12 = value.hour % 12 == 0 ? 12 : value.hour % 12;
  const std::string_view half = value.hour < 12 ? names.am : names.pm;

  std::string out;
  for (const PictureToken& token : TokenizePicture(picture, "hHmst")) {
    const int width = std::min(token.count, 2);
    switch (token.letter) {
      case 'h':
        AppendNumber(out, hour12, width);
        break;
      case 'H':
        AppendNumber(out, value.hour, width);
        break;
      case 'm':
        AppendNumber(out, value.minute, width);
        break;
      case 's':
        AppendNumber(out, value.second, width);
        break;
      case 't':
        // Taking one byte yields a whole letter because the am and pm texts in both tables are
        // ASCII.
        out += token.count == 1 ? half.substr(0, 1) : half;
        break;
      // Literal tokens carry the letter '\0', which matches no case above.
      default:
        out += token.literal;
        break;
    }
  }
  return out;
}

std::string FormatXsdDate(std::string_view value, std::string_view picture,
                          std::string_view localeName) {
  const std::optional<XsdDateTime> parsed = ParseXsdDateTime(value);
  // A value may parse and still hold no date, such as a time alone; that gives "" too.
  if (!parsed || !parsed->HasDate()) return std::string();
  return FormatDatePicture(*parsed, picture, ResolveDateLocale(localeName));
}

std::string FormatXsdTime(std::string_view value, std::string_view picture,
                          std::string_view localeName) {
  const std::optional<XsdDateTime> parsed = ParseXsdDateTime(value);
  if (!parsed || !parsed->HasTime()) return std::string();
  return FormatTimePicture(*parsed, picture, ResolveDateLocale(localeName));
}

}  // namespace xmlsvc::msxsl
