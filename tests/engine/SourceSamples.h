// Source texts shared by the tests of source loading and saving.
#pragma once

#include <string>

namespace enginetest {

inline const char kNotXml[] = "Файл не является файлом xml, или отсутствует корневой элемент";

// A unit as the Delphi compiler writes it (byte-order mark, declaration,
// Cyrillic text, " />"), plus a comment.
inline const std::string kUnit =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- generated -->\n"
    "<namespace name=\"uDemo\">\n"
    "  <class name=\"TDemo\">\n"
    "    <devnotes>\n"
    "      <summary>\n"
    "        Демонстрационный класс &amp; пример\n"
    "      </summary>\n"
    "    </devnotes>\n"
    "    <members>\n"
    "      <function name=\"Count\" visibility=\"public\">\n"
    "        <parameters>\n"
    "          <retval type=\"Integer\" />\n"
    "        </parameters>\n"
    "      </function>\n"
    "    </members>\n"
    "  </class>\n"
    "</namespace>\n";

}  // namespace enginetest
