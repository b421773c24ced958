// The locales msxsl:format-date and msxsl:format-time know, with their names
// of months, weekdays, era and day halves.
#pragma once

#include <array>
#include <string_view>

namespace xmlsvc::msxsl {

enum class DateLocale { kEnUs, kRuRu };

struct DateLocaleNames {
  std::array<std::string_view, 12> months;
  // Month names as they stand after a day number ("14 декабря").
  std::array<std::string_view, 12> monthsGenitive;
  std::array<std::string_view, 12> shortMonths;
  std::array<std::string_view, 12> shortMonthsGenitive;
  // Sunday first.
  std::array<std::string_view, 7> weekdays;
  std::array<std::string_view, 7> shortWeekdays;
  std::string_view era;
  std::string_view am;
  std::string_view pm;
  // The pictures used when the caller gives none.
  std::string_view datePicture;
  std::string_view timePicture;
};

// "en-US" and "ru-RU" with '-' or '_' and in any case, white space around
// ignored; "ru" alone is Russian too. Everything else, the empty name
// included, is en-US.
DateLocale ResolveDateLocale(std::string_view name);

const DateLocaleNames& NamesOf(DateLocale locale);

}  // namespace xmlsvc::msxsl
