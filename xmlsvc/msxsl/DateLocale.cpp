/*
 * Holds one constant table of names per locale and maps a caller's locale string to one of them.
 * ResolveDateLocale reduces the string to a DateLocale value, and NamesOf turns that value into a
 * reference to a table. The tables have static storage duration, so the references and the views
 * in them stay valid while pictures are formatted.
 */
#include "xmlsvc/msxsl/DateLocale.h"

#include <string>

namespace xmlsvc::msxsl {

namespace {

const DateLocaleNames kEnglish = {
    {"January", "February", "March", "April", "May", "June", "July", "August", "September",
     "October", "November", "December"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September",
     "October", "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    "A.D.",
    "AM",
    "PM",
    "M/d/yyyy",
    "h:mm:ss tt",
};

// The two short month lists differ only at index 4: "май" alone, "мая" after a day number. The
// default time picture uses H and no t, so AM and PM show only when a caller's picture asks for
// them.
const DateLocaleNames kRussian = {
    {"январь", "февраль", "март", "апрель", "май", "июнь", "июль", "август", "сентябрь", "октябрь",
     "ноябрь", "декабрь"},
    {"января", "февраля", "марта", "апреля", "мая", "июня", "июля", "августа", "сентября",
     "октября", "ноября", "декабря"},
    {"янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"},
    {"янв", "фев", "мар", "апр", "мая", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"},
    {"воскресенье", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"},
    {"вс", "пн", "вт", "ср", "чт", "пт", "сб"},
    "н.э.",
    "AM",
    "PM",
    "dd.MM.yyyy",
    "H:mm:ss",
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

DateLocale ResolveDateLocale(std::string_view name) {
  while (!name.empty() && IsSpace(name.front())) name.remove_prefix(1);
  while (!name.empty() && IsSpace(name.back())) name.remove_suffix(1);
  // Folds ASCII by hand, so the C locale has no influence: " RU_ru " is trimmed and becomes
  // "ru-ru".
  std::string key;
  for (const char c : name) {
    if (c == '_') {
      key += '-';
    } else if (c >= 'A' && c <= 'Z') {
      key += static_cast<char>(c - 'A' + 'a');
    } else {
      key += c;
    }
  }
  return key == "ru-ru" || key == "ru" ? DateLocale::kRuRu : DateLocale::kEnUs;
}

const DateLocaleNames& NamesOf(DateLocale locale) {
  return locale == DateLocale::kRuRu ? kRussian : kEnglish;
}

}  // namespace xmlsvc::msxsl
