// Lays out a corpus of generated documentation files in folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace benchconvert {

struct CorpusLayout {
  std::filesystem::path root;
  int files = 2000;
  int folders = 20;
  std::size_t fileBytes = 15 * 1024;
};

struct Corpus {
  std::vector<std::filesystem::path> files;
  std::uintmax_t bytes = 0;
};

// Writes the corpus under layout.root (created if missing). The same layout
// always gives the same bytes.
Corpus WriteCorpus(const CorpusLayout& layout);

// Removes every file under `root` that is not a source (.xml) file: the pages
// of an earlier run. Returns how many it removed.
std::size_t RemovePages(const std::filesystem::path& root);

// Counts the files under `root` that are not sources.
std::size_t CountPages(const std::filesystem::path& root);

}  // namespace benchconvert
