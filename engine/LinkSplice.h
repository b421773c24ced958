// Writing a stylesheet link into a source file's own text, so that every
// other byte of the file (line ends, empty-element spelling, byte-order mark,
// declaration) stays as the file had it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The top-level layout of a well-formed document's text.
struct TopLevelLayout {
  struct Node {
    std::size_t begin;  // byte offsets into the text
    std::size_t end;
  };
  std::vector<Node> nodes;  // in document order, the root element among them
  std::size_t rootIndex = 0;
};

// Finds the top-level nodes of `text`: processing instructions, comments, the
// document type and the root element (the XML declaration is no node).
// nullopt when the text does not read as a document.
std::optional<TopLevelLayout> ScanTopLevel(std::string_view text);

// `text` with the top-level node at `replacedIndex` (none when negative)
// removed, together with its line when nothing but indentation shares the
// line with it, and `instruction` (UTF-8) placed right before the root
// element on a line of its own, with the text's own line break. The text may
// be UTF-8, UTF-16 of either byte order, or a single-byte character set that
// its declaration names; the instruction is written in that same encoding and
// every other byte stays. nullopt (the caller then writes the document out
// in full) when the text does not read as a document of `nodeCount`
// top-level nodes, when its encoding is none of these, when the encoding
// lacks a character of the instruction, or when the instruction holds a
// character that would not read back as itself (a control character, a line
// break, a tab).
// Keeps no state: any number of threads may call it at once.
std::optional<std::string> SpliceStylesheetLink(std::string_view text, int replacedIndex,
                                                int nodeCount, std::string_view instruction);

}  // namespace engine
