// Files and console lines that the data-safety tests of every platform build
// their cases from.
#pragma once

#include <string>

namespace datasafety {

// A stylesheet whose page names the unit it was made from.
inline std::string Stylesheet() {
  return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:output method=\"text\"/>"
         "<xsl:template match=\"/\">page:<xsl:value-of select=\"namespace/@name\"/>"
         "</xsl:template></xsl:stylesheet>";
}

// A unit's documentation, linked to `link` when one is given.
inline std::string Unit(const std::string& name, const std::string& link = "") {
  std::string pi =
      link.empty() ? "" : "<?xml-stylesheet type=\"text/xsl\" href=\"" + link + "\"?>\n";
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + pi + "<namespace name=\"" + name +
         "\"/>\n";
}

inline std::string Summary(int files, int ok, int errors) {
  return "Файлов: - " + std::to_string(files) + "; обработано правильно - " + std::to_string(ok) +
         "; ошибок - " + std::to_string(errors) + "\n";
}

}  // namespace datasafety
