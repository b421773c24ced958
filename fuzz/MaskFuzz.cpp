// The file-name mask matcher: every mask either compiles or is refused with
// EMaskException, matching never faults, and matching keeps the laws that
// the walk relies on.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzInput.h"
#include "fswalk/Mask.h"
#include "rtl/Exceptions.h"

namespace {

void Require(bool law, const char* what) {
  if (law) return;
  std::fprintf(stderr, "mask law broken: %s\n", what);
  std::abort();
}

// Whether the mask `widened` matches `name`; true when it is refused: one
// more star may pass the limit of star groups that `mask` kept to.
bool WidenedMatches(const std::string& widened, const std::string& name) {
  try {
    return fswalk::Mask(widened).Matches(name);
  } catch (const rtl::EMaskException&) {
    return true;
  }
}

}  // namespace

// Input: the mask, a NUL byte, the name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = fuzzing::SplitAtNul(fuzzing::AsText(data, size));
  const std::string mask(pieces[0]);
  const std::string name(pieces.size() > 1 ? pieces[1] : std::string_view());
  std::optional<fswalk::Mask> compiled;
  try {
    compiled.emplace(mask);
  } catch (const rtl::EMaskException&) {
    return 0;
  }
  const bool matches = compiled->Matches(name);
  // A mask without wildcards is a name that matches itself.
  if (mask.find_first_of("*?[") == std::string::npos) {
    Require(compiled->Matches(mask), "a plain mask matches itself");
  }
  // A star before or after a mask only widens it.
  if (matches) {
    Require(WidenedMatches("*" + mask, name), "a leading star widens");
    Require(WidenedMatches(mask + "*", name), "a trailing star widens");
  }
  Require(fswalk::Mask("*").Matches(name), "a lone star matches every name");
  return 0;
}
