/*
 * Scans a picture once from left to right, keeping only a position and a quote flag. With the
 * letters "dMyg", the picture d 'de' MMMM becomes d once, the literal " de ", and M four times.
 */
#include "xmlsvc/msxsl/PictureTokens.h"

namespace xmlsvc::msxsl {

namespace {

// Extends the last token if it is literal, so neighbouring literal pieces merge into one token.
void AppendLiteral(std::vector<PictureToken>& tokens, std::string_view text) {
  if (tokens.empty() || tokens.back().letter != '\0') tokens.push_back(PictureToken{});
  tokens.back().literal += text;
}

}  // namespace

std::vector<PictureToken> TokenizePicture(std::string_view picture, std::string_view letters) {
  std::vector<PictureToken> tokens;
  bool quoted = false;
  std::size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '\'') {
      // Tested before the flag is toggled, so a doubled quote leaves the quoted state as it was.
      if (i + 1 < picture.size() && picture[i + 1] == '\'') {
        AppendLiteral(tokens, "'");
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
      continue;
    }
    if (quoted || letters.find(c) == std::string_view::npos) {
      AppendLiteral(tokens, picture.substr(i, 1));
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < picture.size() && picture[end] == c) ++end;
    tokens.push_back(PictureToken{c, static_cast<int>(end - i), std::string()});
    i = end;
  }
  return tokens;
}

}  // namespace xmlsvc::msxsl
