// A corpus made of copies of real compiler files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "bench/convert/Corpus.h"

namespace benchconvert {

// The .xml files in `dir` (not below it) that xmllint parses without error,
// sorted by name; files that are not well-formed are left out, since every
// processor fails them, and counted in `leftOut`. `scratch` is a folder for
// xmllint's output. Without xmllint (empty; the Windows bench under Wine
// cannot wait for a program of the build machine) Veltrane's own XML
// services parse the files instead.
std::vector<std::filesystem::path> WellFormedFiles(const std::filesystem::path& dir,
                                                   const std::filesystem::path& xmllint,
                                                   const std::filesystem::path& scratch,
                                                   std::size_t& leftOut);

// Copies the originals round-robin into layout.files files spread over
// layout.folders folders below layout.root (made if missing); each copy is
// named after its original with its number added, so that names are unique
// across the corpus.
Corpus CopyCorpus(const CorpusLayout& layout, const std::vector<std::filesystem::path>& originals);

}  // namespace benchconvert
