#include "engine/LinkSplice.h"

#include <cctype>

#include "rtl/Charset.h"
#include "rtl/Utf8.h"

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

  // At `opener`: moves past the `terminator` that closes it, looked for only
  // after the opener ("<!--->-->" is one comment).
  bool SkipConstruct(std::string_view opener, std::string_view terminator) {
    pos += opener.size();
    return SkipPast(terminator);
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
        if (!SkipConstruct("<!--", "-->")) return false;
        --pos;
      } else if (brackets > 0 && StartsWith("<?")) {
        if (!SkipConstruct("<?", "?>")) return false;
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
        if (!SkipConstruct("<!--", "-->")) return false;
      } else if (StartsWith("<![CDATA[")) {
        if (!SkipConstruct("<![CDATA[", "]]>")) return false;
      } else if (StartsWith("<?")) {
        if (!SkipConstruct("<?", "?>")) return false;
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
  if (text.substr(0, 5) != "<?xml" || text.size() < 6 || !IsBlank(text[5])) return {};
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

bool IsUtf8Name(std::string_view name) {
  return name.empty() || name == "utf-8" || name == "utf8";
}

// How the file writes its characters: as bytes (UTF-8 or a single-byte set)
// or as UTF-16 code units of either byte order.
enum class UnitForm { kBytes, kUtf16Le, kUtf16Be };

// A source file's text, read one unit (a byte, or a UTF-16 code unit) at a
// time. Markup is ASCII in every encoding handled here, so the scanner reads
// Scan(), in which each unit is one byte (a UTF-16 unit outside ASCII becomes
// 0x80, which no markup uses); offsets carry over unit for unit.
class SourceText {
 public:
  // nullopt for an encoding whose markup cannot be found this way.
  static std::optional<SourceText> Read(std::string_view text) {
    SourceText t;
    if (text.substr(0, 4) == std::string_view("\xFF\xFE\0\0", 4) ||
        text.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4)) {
      return std::nullopt;  // UTF-32
    }
    if (text.substr(0, 2) == "\xFF\xFE") {
      t.Set(text, 2, UnitForm::kUtf16Le);
    } else if (text.substr(0, 2) == "\xFE\xFF") {
      t.Set(text, 2, UnitForm::kUtf16Be);
    } else if (text.substr(0, 4) == std::string_view("<\0?\0", 4)) {
      t.Set(text, 0, UnitForm::kUtf16Le);
    } else if (text.substr(0, 4) == std::string_view("\0<\0?", 4)) {
      t.Set(text, 0, UnitForm::kUtf16Be);
    } else {
      t.Set(text, text.substr(0, kBom.size()) == kBom ? kBom.size() : 0, UnitForm::kBytes);
    }
    if (t.form_ != UnitForm::kBytes && !t.Narrow()) return std::nullopt;
    const std::string declared = DeclaredEncoding(t.Scan());
    if (t.form_ == UnitForm::kUtf16Le) {
      if (!declared.empty() && declared != "utf-16" && declared != "utf-16le") return std::nullopt;
    } else if (t.form_ == UnitForm::kUtf16Be) {
      if (!declared.empty() && declared != "utf-16" && declared != "utf-16be") return std::nullopt;
    } else if (!IsUtf8Name(declared)) {
      // A byte-order mark says UTF-8 whatever the declaration says.
      if (!t.bom_.empty() || !rtl::IsSingleByteAsciiCharset(declared)) return std::nullopt;
      t.charset_ = declared;
    }
    return t;
  }

  std::string_view Scan() const {
    return form_ == UnitForm::kBytes ? body_ : std::string_view(narrowed_);
  }
  std::string_view Bom() const { return bom_; }

  // The file's own bytes of the units [begin, end).
  std::string_view Units(std::size_t begin, std::size_t end) const {
    const std::size_t width = form_ == UnitForm::kBytes ? 1 : 2;
    return body_.substr(begin * width, (end - begin) * width);
  }

  // UTF-8 text in the file's encoding; nullopt when the encoding lacks one
  // of its characters.
  std::optional<std::string> Encode(std::string_view utf8) const {
    if (form_ == UnitForm::kBytes) {
      if (charset_.empty()) return std::string(utf8);
      return rtl::EncodeUtf8As(utf8, charset_);
    }
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
      const rtl::Utf8Char c = rtl::DecodeUtf8(utf8, i);
      if (c.code >= rtl::kStrayByteBase) return std::nullopt;
      if (c.code >= 0x10000) {
        AppendUnit(0xD800 + ((c.code - 0x10000) >> 10), out);
        AppendUnit(0xDC00 + ((c.code - 0x10000) & 0x3FF), out);
      } else {
        AppendUnit(c.code, out);
      }
      i += c.length;
    }
    return out;
  }

 private:
  void Set(std::string_view text, std::size_t bomSize, UnitForm form) {
    bom_ = text.substr(0, bomSize);
    body_ = text.substr(bomSize);
    form_ = form;
  }

  char32_t UnitAt(std::size_t i) const {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(body_[k]); };
    return form_ == UnitForm::kUtf16Le ? byte(2 * i) | (byte(2 * i + 1) << 8)
                                       : (byte(2 * i) << 8) | byte(2 * i + 1);
  }

  void AppendUnit(char32_t unit, std::string& out) const {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    if (form_ == UnitForm::kUtf16Le) {
      out.append({low, high});
    } else {
      out.append({high, low});
    }
  }

  bool Narrow() {
    if (body_.size() % 2 != 0) return false;
    narrowed_.resize(body_.size() / 2);
    for (std::size_t i = 0; i < narrowed_.size(); ++i) {
      const char32_t unit = UnitAt(i);
      narrowed_[i] = unit < 0x80 ? static_cast<char>(unit) : '\x80';
    }
    return true;
  }

  std::string_view bom_;
  std::string_view body_;
  UnitForm form_ = UnitForm::kBytes;
  std::string charset_;  // empty for UTF-8
  std::string narrowed_;  // UTF-16 only: one byte per unit
};

// True when `instruction` reads back, once parsed, as exactly the
// instruction that a document edit would hold: one processing instruction of
// the link's target, in UTF-8, of characters that stand for themselves (a
// line break or tab in it would come back changed, a control character not
// at all).
bool IsPlainLinkInstruction(std::string_view instruction) {
  constexpr std::string_view kOpen = "<?xml-stylesheet ";
  if (instruction.substr(0, kOpen.size()) != kOpen || instruction.size() < kOpen.size() + 2 ||
      instruction.find("?>") != instruction.size() - 2) {
    return false;
  }
  for (std::size_t i = 0; i < instruction.size();) {
    const rtl::Utf8Char c = rtl::DecodeUtf8(instruction, i);
    if (c.code < 0x20 || c.code == 0xFFFE || c.code == 0xFFFF || c.code >= rtl::kStrayByteBase) {
      return false;
    }
    i += c.length;
  }
  return true;
}

bool IsLineBreak(char c) {
  return c == '\n' || c == '\r';
}

bool IsIndent(char c) {
  return c == ' ' || c == '\t';
}

// A range of units [begin, end); empty when begin == end.
struct Cut {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool Holds(std::size_t i) const { return i >= begin && i < end; }
};

// The old link's units: its whole line, line break included, when nothing
// but indentation shares the line with it; otherwise the instruction alone.
Cut OldLinkCut(std::string_view scan, const TopLevelLayout::Node& node) {
  std::size_t lineStart = node.begin;
  while (lineStart > 0 && IsIndent(scan[lineStart - 1])) --lineStart;
  std::size_t lineEnd = node.end;
  while (lineEnd < scan.size() && IsIndent(scan[lineEnd])) ++lineEnd;
  const bool ownLine = (lineStart == 0 || IsLineBreak(scan[lineStart - 1])) &&
                       (lineEnd == scan.size() || IsLineBreak(scan[lineEnd]));
  if (!ownLine) return {node.begin, node.end};
  if (scan.substr(lineEnd, 2) == "\r\n") {
    lineEnd += 2;
  } else if (lineEnd < scan.size()) {
    ++lineEnd;
  }
  return {lineStart, lineEnd};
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
      ok = s.SkipConstruct("<?", "?>");
    } else if (s.StartsWith("<!--")) {
      ok = s.SkipConstruct("<!--", "-->");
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
  if (!IsPlainLinkInstruction(instruction)) return std::nullopt;
  std::optional<SourceText> source = SourceText::Read(text);
  if (!source) return std::nullopt;
  const std::string_view scan = source->Scan();

  std::optional<TopLevelLayout> layout = ScanTopLevel(scan);
  if (!layout || static_cast<int>(layout->nodes.size()) != nodeCount) return std::nullopt;
  if (replacedIndex >= nodeCount || replacedIndex == static_cast<int>(layout->rootIndex)) {
    return std::nullopt;
  }
  Cut cut;
  if (replacedIndex >= 0) {
    const TopLevelLayout::Node& old = layout->nodes[replacedIndex];
    if (scan.substr(old.begin, 16) != "<?xml-stylesheet") return std::nullopt;
    cut = OldLinkCut(scan, old);
  }

  // The new link goes on a line of its own right before the root element:
  // at the start of the root's line when only indentation stands before the
  // root there (once the old link is gone), otherwise right before the root.
  const std::size_t rootBegin = layout->nodes[layout->rootIndex].begin;
  std::size_t lineStart = rootBegin;
  while (lineStart > 0 && (cut.Holds(lineStart - 1) || IsIndent(scan[lineStart - 1]))) {
    --lineStart;
  }
  const bool rootStartsItsLine = lineStart == 0 || IsLineBreak(scan[lineStart - 1]);
  const std::size_t at = rootStartsItsLine ? lineStart : rootBegin;
  const std::string_view eol = scan.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  const std::string added = rootStartsItsLine ? std::string(instruction) + std::string(eol)
                                              : std::string(eol) + std::string(instruction) +
                                                    std::string(eol);
  std::optional<std::string> encoded = source->Encode(added);
  if (!encoded) return std::nullopt;

  std::string result(source->Bom());
  result.reserve(text.size() + encoded->size());
  // The units before and after the insertion point, less the cut.
  const auto keep = [&](std::size_t begin, std::size_t end) {
    if (cut.begin >= end || cut.end <= begin || cut.begin == cut.end) {
      result.append(source->Units(begin, end));
      return;
    }
    if (begin < cut.begin) result.append(source->Units(begin, cut.begin));
    if (cut.end < end) result.append(source->Units(cut.end, end));
  };
  keep(0, at);
  result.append(*encoded);
  keep(at, scan.size());
  return result;
}

}  // namespace engine
