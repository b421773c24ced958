// Lays out a corpus of documentation files in folders, and the helpers the
// runs need around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace benchconvert {

struct CorpusLayout {
  std::filesystem::path root;
  int files = 2000;
  int folders = 50;
  std::size_t fileBytes = 15 * 1024;  // generated files only
};

struct Corpus {
  std::vector<std::filesystem::path> files;
  std::uintmax_t bytes = 0;
};

// Writes a generated corpus under layout.root (created if missing). The same
// layout always gives the same bytes.
Corpus WriteCorpus(const CorpusLayout& layout);

// The name of the folder with this index below a corpus root.
std::string FolderName(int index);

// The folder that file `file` of `files` goes into, spreading them evenly.
int FolderOf(int file, int files, int folders);

// Fills `dir` (made afresh) with a hard link to each corpus file, all side
// by side, for a processor that does not descend into folders; copies where
// a link cannot be made. The file names in a corpus are unique across it.
void MakeFlatView(const Corpus& corpus, const std::filesystem::path& dir);

// The number of entries in `dir`, 0 when it does not exist.
std::size_t CountEntries(const std::filesystem::path& dir);

// Removes every file under `root` that is not a source (.xml) file: the pages
// of an earlier run. Returns how many it removed.
std::size_t RemovePages(const std::filesystem::path& root);

// Counts the files under `root` that are not sources.
std::size_t CountPages(const std::filesystem::path& root);

}  // namespace benchconvert
