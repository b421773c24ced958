#include "engine/LinkSplice.h"

#include <cctype>

namespace engine {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads forward through a document's text. Every Skip... returns false when
// the text ends before the construct does.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::size_t pos = 0;

  bool AtEnd() const { return pos >= text_.size(); }
  bool StartsWith(std::string_view s) const { return text_.substr(pos, s.size()) == s; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(text_[pos])) ++pos;
  }

  // Moves past the next occurrence of `terminator`.
  bool SkipPast(std::string_view terminator) {
    std::size_t at = text_.find(terminator, pos);
    if (at == std::string_view::npos) return false;
    pos = at + terminator.size();
    return true;
  }

  // At a quote: moves onto the quote that closes it.
  bool SkipToClosingQuote() {
    std::size_t at = text_.find(text_[pos], pos + 1);
    if (at == std::string_view::npos) return false;
    pos = at;
    return true;
  }

  // Moves past a tag's closing '>', stepping over quoted values; tells
  // whether the tag closed itself with "/>".
  bool SkipTag(bool& selfClosed) {
    for (; pos < text_.size(); ++pos) {
      char c = text_[pos];
      if (c == '"' || c == '\'') {
        if (!SkipToClosingQuote()) return false;
      } else if (c == '>') {
        selfClosed = pos > 0 && text_[pos - 1] == '/';
        ++pos;
        return true;
      }
    }
    return false;
  }

  // Moves past a document type declaration, internal subset included.
  bool SkipDoctype() {
    int brackets = 0;
    for (; pos < text_.size(); ++pos) {
      char c = text_[pos];
      if (c == '"' || c == '\'') {
        if (!SkipToClosingQuote()) return false;
      } else if (brackets > 0 && StartsWith("<!--")) {
        if (!SkipPast("-->")) return false;
        --pos;
      } else if (brackets > 0 && StartsWith("<?")) {
        if (!SkipPast("?>")) return false;
        --pos;
      } else if (c == '[') {
        ++brackets;
      } else if (c == ']') {
        --brackets;
      } else if (c == '>' && brackets == 0) {
        ++pos;
        return true;
      }
    }
    return false;
  }

  // Moves past an element and everything in it, from its '<'.
  bool SkipElement() {
    int depth = 0;
    do {
      if (StartsWith("<!--")) {
        if (!SkipPast("-->")) return false;
      } else if (StartsWith("<![CDATA[")) {
        if (!SkipPast("]]>")) return false;
      } else if (StartsWith("<?")) {
        if (!SkipPast("?>")) return false;
      } else if (StartsWith("</")) {
        if (!SkipPast(">")) return false;
        --depth;
      } else if (StartsWith("<")) {
        bool selfClosed = false;
        if (!SkipTag(selfClosed)) return false;
        if (!selfClosed) ++depth;
      } else {
        std::size_t next = text_.find('<', pos);
        if (next == std::string_view::npos) return false;
        pos = next;
      }
    } while (depth > 0);
    return true;
  }

 private:
  std::string_view text_;
};

// The encoding that the XML declaration names, lower-cased; empty when none.
std::string DeclaredEncoding(std::string_view text) {
  if (text.substr(0, 5) != "<?xml") return {};
  std::string_view decl = text.substr(0, text.find("?>"));
  std::size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return {};
  std::size_t open = decl.find_first_of("\"'", at);
  if (open == std::string_view::npos) return {};
  std::size_t close = decl.find(decl[open], open + 1);
  if (close == std::string_view::npos) return {};
  std::string name(decl.substr(open + 1, close - open - 1));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

std::optional<TopLevelLayout> ScanTopLevel(std::string_view text) {
  Scanner s(text);
  if (s.StartsWith(kBom)) s.pos = kBom.size();
  if (s.StartsWith("<?xml") && s.pos + 5 < text.size() && IsBlank(text[s.pos + 5])) {
    if (!s.SkipPast("?>")) return std::nullopt;
  }
  TopLevelLayout layout;
  bool haveRoot = false;
  for (;;) {
    s.SkipBlanks();
    if (s.AtEnd()) break;
    std::size_t begin = s.pos;
    bool ok;
    if (s.StartsWith("<?")) {
      ok = s.SkipPast("?>");
    } else if (s.StartsWith("<!--")) {
      ok = s.SkipPast("-->");
    } else if (s.StartsWith("<!DOCTYPE")) {
      ok = !haveRoot && s.SkipDoctype();
    } else if (s.StartsWith("<") && !haveRoot) {
      layout.rootIndex = layout.nodes.size();
      haveRoot = true;
      ok = s.SkipElement();
    } else {
      ok = false;
    }
    if (!ok) return std::nullopt;
    layout.nodes.push_back({begin, s.pos});
  }
  if (!haveRoot) return std::nullopt;
  return layout;
}

std::optional<std::string> SpliceStylesheetLink(std::string_view text, int replacedIndex,
                                                int nodeCount, std::string_view instruction) {
  std::string_view body = text.substr(0, kBom.size()) == kBom ? text.substr(kBom.size()) : text;
  if (body.substr(0, 2) == "\xFE\xFF" || body.substr(0, 2) == "\xFF\xFE") return std::nullopt;
  std::string encoding = DeclaredEncoding(body);
  if (!encoding.empty() && encoding != "utf-8" && encoding != "utf8") return std::nullopt;

  std::optional<TopLevelLayout> layout = ScanTopLevel(text);
  if (!layout || static_cast<int>(layout->nodes.size()) != nodeCount) return std::nullopt;
  if (replacedIndex >= nodeCount || replacedIndex == static_cast<int>(layout->rootIndex)) {
    return std::nullopt;
  }

  const std::string_view eol = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  const std::size_t rootBegin = layout->nodes[layout->rootIndex].begin;
  std::string before(text.substr(0, rootBegin));
  std::string after(text.substr(rootBegin));
  if (replacedIndex >= 0) {
    // The old link goes, with the line break that ends its line.
    std::size_t cutBegin = layout->nodes[replacedIndex].begin;
    std::size_t cutEnd = layout->nodes[replacedIndex].end;
    if (text.substr(cutBegin, 16) != "<?xml-stylesheet") return std::nullopt;
    if (text.substr(cutEnd, eol.size()) == eol) cutEnd += eol.size();
    if (cutEnd <= rootBegin) {
      before.erase(cutBegin, cutEnd - cutBegin);
    } else {
      after.erase(cutBegin - rootBegin, cutEnd - cutBegin);
    }
  }
  bool atLineStart = before.empty() || before == kBom || before.back() == '\n';
  std::string result = std::move(before);
  if (!atLineStart) result.append(eol);
  result.append(instruction).append(eol).append(after);
  return result;
}

}  // namespace engine
