// Writes the text of one documentation file in the layout the Delphi
// compiler uses: BOM, XML declaration, CRLF line ends, two-space indentation,
// a namespace with constants, an enum, a record, classes with their TObject
// ancestry, routines and doc comments (some in Russian).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace benchconvert {

struct UnitDocumentPlan {
  std::string unitName;
  std::uint64_t seed = 0;
  // The file grows by whole declarations until it reaches this size.
  std::size_t targetBytes = 15 * 1024;
  // Delphi 12 adds platform="Win64" and file/line/offset/size attributes.
  bool delphi12 = false;
};

std::string WriteUnitDocument(const UnitDocumentPlan& plan);

}  // namespace benchconvert
