// The run's list of pages as Veltrane hands it to every stylesheet, written
// into an XML file so that xsltproc can be given the same list.
#pragma once

#include <filesystem>
#include <string>

#include "bench/convert/Corpus.h"

namespace benchconvert {

// Writes <pages>LIST</pages> to `file`: one line per source of `corpus`, its
// page's path relative to `root` with '/' between folders. `firstPage` gets
// the first of them.
void WritePageList(const Corpus& corpus, const std::filesystem::path& root,
                   const std::filesystem::path& file, std::string& firstPage);

// A file: URL for an absolute path, as document() takes it.
std::string FileUrl(const std::filesystem::path& path);

}  // namespace benchconvert
