/*
 * Picks the usable originals from a folder and multiplies them into a corpus of the size asked
 * for. WellFormedFiles gives a sorted list, which CopyCorpus goes through in turn, so the same
 * folder and layout give the same names in the same places. Files are tested one at a time, by
 * xmllint in a child process or by the XML services inside this one.
 */
#include "bench/convert/CopiedCorpus.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "bench/convert/ChildProcess.h"
#include "rtl/Exceptions.h"
#include "rtl/Streams.h"
#include "xmlsvc/XmlServices.h"

namespace benchconvert {

namespace fs = std::filesystem;

namespace {

bool ParsesWithOwnServices(const fs::path& file) {
  const std::u8string name = file.u8string();
  // u8string may hold char8_t, which std::string does not take directly, so the UTF-8 bytes are
  // copied over.
  const std::string path(name.begin(), name.end());
  try {
    xmlsvc::InitializeXmlServices();
    auto doc = xmlsvc::XmlDocument::Create();
    rtl::TFileStream stream(path, rtl::FileMode::OpenRead);
    doc->Load(stream, path);
    // A bad file can show up as a load error or as an rtl::Exception; both give false.
    return doc->LoadError().empty();
  } catch (const rtl::Exception&) {
    return false;
  }
}

}  // namespace

std::vector<fs::path> WellFormedFiles(const fs::path& dir, const fs::path& xmllint,
                                      const fs::path& scratch, std::size_t& leftOut) {
  std::vector<fs::path> candidates;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // The match is case-sensitive: a file ending in ".XML" is passed over and not counted in
    // leftOut.
    if (entry.is_regular_file() && entry.path().extension() == ".xml") {
      candidates.push_back(entry.path());
    }
  }
  // A directory is listed in no fixed order.
  std::sort(candidates.begin(), candidates.end());
  std::vector<fs::path> wellFormed;
  for (const auto& file : candidates) {
    if (xmllint.empty()) {
      if (ParsesWithOwnServices(file)) wellFormed.push_back(file);
      continue;
    }
    const ChildResult r = RunChild({xmllint.string(), "--noout", file.string()},
                                   scratch / "xmllint-check.out", scratch / "xmllint-check.err");
    // Without this, an xmllint that cannot start would make every file look malformed.
    if (!r.started) throw std::runtime_error("cannot run " + xmllint.string());
    if (r.exitCode == 0) wellFormed.push_back(file);
  }
  leftOut = candidates.size() - wellFormed.size();
  return wellFormed;
}

Corpus CopyCorpus(const CorpusLayout& layout, const std::vector<fs::path>& originals) {
  // An empty list would also make the modulo below divide by zero.
  if (originals.empty()) throw std::runtime_error("no well-formed files to copy");
  Corpus corpus;
  corpus.files.reserve(static_cast<std::size_t>(layout.files));
  for (int f = 0; f < layout.folders; ++f) fs::create_directories(layout.root / FolderName(f));
  for (int i = 0; i < layout.files; ++i) {
    // With three originals, copies 0 to 4 take originals 0, 1, 2, 0, 1.
    const fs::path& original = originals[static_cast<std::size_t>(i) % originals.size()];
    // The copy's number leads its name, so that a folder lists different
    // units one after another, as a project's folder does, and the walk
    // does not meet all the copies of one large unit in a row.
    char number[16];
    std::snprintf(number, sizeof number, "%05d_", i);
    const fs::path copy = layout.root / FolderName(FolderOf(i, layout.files, layout.folders)) /
                          (number + original.stem().string() + ".xml");
    fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
    // The originals may be read-only; the copies are the bench's own.
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
    corpus.bytes += fs::file_size(copy);
    corpus.files.push_back(copy);
  }
  return corpus;
}

}  // namespace benchconvert
