// Splits a date or time picture into runs of picture letters and literal text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xmlsvc::msxsl {

struct PictureToken {
  // The picture letter, or '\0' for literal text.
  char letter = '\0';
  // How many times the letter stands in a row.
  int count = 0;
  std::string literal;

  bool operator==(const PictureToken&) const = default;
};

// `letters` lists the picture letters (case matters: "M" is not "m"); every
// other character is literal. Text between single quotes is literal; two
// single quotes in a row, inside quotes or not, stand for one quote; an
// unclosed quote runs to the end.
std::vector<PictureToken> TokenizePicture(std::string_view picture, std::string_view letters);

}  // namespace xmlsvc::msxsl
