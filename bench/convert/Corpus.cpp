/*
 * Writes a generated corpus and keeps the folders around it in order: a flat view for processors
 * that do not descend, and the counting and removal of output pages. Sources and pages share the
 * same tree and are told apart by extension alone. What each generated file holds follows from its
 * index and the layout.
 */
#include "bench/convert/Corpus.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/convert/UnitDocument.h"

namespace benchconvert {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kSeed = 0x5EED2000C0DEull;

// UnitName takes the index modulo 10, so the list must keep ten entries.
const char* const kUnitPrefixes[] = {"Sensor",  "Order", "Report",  "Stream", "Config",
                                     "Session", "Chart", "Invoice", "Queue",  "Filter"};

// Index 12 gives "uReport00012"; the number keeps names unique when prefixes repeat.
std::string UnitName(int index) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05d", index);
  return std::string("u") + kUnitPrefixes[index % 10] + digits;
}

bool IsSource(const fs::path& file) {
  return file.extension() == ".xml";
}

}  // namespace

std::string FolderName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "pkg%02d", index);
  return name;
}

int FolderOf(int file, int files, int folders) {
  // For 2000 files in 50 folders, files 0 to 39 go to folder 0 and file 1999 to 99950 / 2000 = 49.
  // The product is taken in long long since it can pass the range of int. files must not be 0.
  return static_cast<int>(static_cast<long long>(file) * folders / files);
}

Corpus WriteCorpus(const CorpusLayout& layout) {
  Corpus corpus;
  corpus.files.reserve(static_cast<std::size_t>(layout.files));
  for (int f = 0; f < layout.folders; ++f) fs::create_directories(layout.root / FolderName(f));
  for (int i = 0; i < layout.files; ++i) {
    const int folder = FolderOf(i, layout.files, layout.folders);
    UnitDocumentPlan plan;
    plan.unitName = UnitName(i);
    plan.seed = kSeed + static_cast<std::uint64_t>(i) * 0x100000001B3ull;
    plan.targetBytes = layout.fileBytes;
    // Half the folders come from Delphi 12, half from an older compiler.
    plan.delphi12 = folder % 2 == 1;
    const std::string text = WriteUnitDocument(plan);

    fs::path file = layout.root / FolderName(folder) / (plan.unitName + ".xml");
    // Binary mode keeps line ends as they are, so the text's size is also the file's size on
    // Windows.
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
    corpus.bytes += text.size();
    corpus.files.push_back(std::move(file));
  }
  return corpus;
}

void MakeFlatView(const Corpus& corpus, const fs::path& dir) {
  // Links from an earlier corpus would otherwise be processed along with this one.
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& file : corpus.files) {
    const fs::path link = dir / file.filename();
    std::error_code ec;
    fs::create_hard_link(file, link, ec);
    // Linking fails across file systems, for one. A name already present makes this copy throw.
    if (ec) fs::copy_file(file, link);
  }
}

std::size_t CountEntries(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return 0;
  std::size_t count = 0;
  for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++count;
  return count;
}

std::size_t RemovePages(const fs::path& root) {
  // Collected first, since deleting during the walk could disturb the iterator. Whatever lacks the
  // .xml extension goes, so root must hold nothing else worth keeping.
  std::vector<fs::path> pages;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && !IsSource(entry.path())) pages.push_back(entry.path());
  }
  for (const auto& page : pages) fs::remove(page);
  return pages.size();
}

std::size_t CountPages(const fs::path& root) {
  std::size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && !IsSource(entry.path())) ++count;
  }
  return count;
}

}  // namespace benchconvert
