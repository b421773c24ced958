// The yardstick for writing a link into a file's own text: the rewritten
// text must parse to exactly the document that editing the parsed document
// gives. Shared by the tests and the fuzz target.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace testsupport {

struct SpliceCheck {
  // The text parsed and the document edit took the link; nothing else below
  // means anything otherwise.
  bool edited = false;
  // What the splice made of the text; nullopt when it declined.
  std::optional<std::string> spliced;
  // The edited document, serialised.
  std::string expected;
  // The spliced text parsed and serialised; empty when it does not parse.
  std::string actual;
};

// Sets the link to `href` both ways: in the parsed document and in the text.
SpliceCheck SpliceBothWays(std::string_view text, const std::string& href);

}  // namespace testsupport
