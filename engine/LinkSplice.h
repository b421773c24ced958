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
// removed and `instruction` placed right before the root element, on a line
// of its own with the text's own line break. nullopt when the text does not
// read as a document of `nodeCount` top-level nodes, or when it is not in
// UTF-8 (the caller then writes the document out in full).
std::optional<std::string> SpliceStylesheetLink(std::string_view text, int replacedIndex,
                                                int nodeCount, std::string_view instruction);

}  // namespace engine
