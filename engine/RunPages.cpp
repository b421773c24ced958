#include "engine/RunPages.h"

#include <unordered_set>

#include "engine/OutputNaming.h"
#include "rtl/Paths.h"

namespace engine {

void RunPages::Build(const std::vector<std::string>& sources, const std::string& startFolder,
                     const std::string& extension, const std::string& outputDir) {
  list_.clear();
  root_.clear();
  if (extension.empty()) return;
  if (outputDir.empty()) {
    // The walk names files from its start folder, "docs/" walking as "docs".
    std::string start = startFolder;
    if (start.size() > 1 && rtl::IsPathDelimiter(start.back())) start.pop_back();
    root_ = rtl::IncludeTrailingDelimiter(start);
  }
  std::unordered_set<std::string> seen;
  for (const std::string& source : sources) {
    std::string page = PagePath(MakeOutputFileName(source, extension, outputDir));
    if (!seen.insert(page).second) continue;  // a second page of that name is refused
    if (!list_.empty()) list_ += '\n';
    list_ += page;
  }
}

std::string RunPages::PagePath(const std::string& outputName) const {
  if (root_.empty()) return rtl::NamePart(outputName);
  std::string page = outputName.compare(0, root_.size(), root_) == 0
                         ? outputName.substr(root_.size())
                         : outputName;
  // Stylesheets see '/' between folders whatever the platform writes.
  for (char& c : page) {
    if (rtl::IsPathDelimiter(c)) c = '/';
  }
  return page;
}

void RunPages::Pass(xmlsvc::XslProcessor& processor, const std::string& outputName) const {
  processor.AddParameter(kPagesParameter, list_);
  processor.AddParameter(kPageParameter, PagePath(outputName));
}

}  // namespace engine
