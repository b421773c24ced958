#include "engine/RunPages.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/OutputNaming.h"
#include "rtl/Paths.h"

namespace engine {

namespace {

// Unit names ignore case; the pages keep the case of their sources.
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view FolderOf(std::string_view page) {
  const std::size_t slash = page.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : page.substr(0, slash + 1);
}

// A count of lines as the stylesheet wrote it: XPath gives 1000 as "1000".
std::size_t LineCount(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
    throw std::invalid_argument("run:pages-near takes a whole number of pages, not \"" + text + "\"");
  }
  return std::stoul(text);
}

// The run's functions for one page: made per page, it keeps that page's path.
class PageFunctions : public xmlsvc::XslFunctions {
 public:
  PageFunctions(const RunPages& pages, std::string page) : pages_(pages), page_(std::move(page)) {}

  std::string Call(const std::string& name,
                   const std::vector<std::string>& arguments) const override {
    if (name == kPageOfFunction) {
      if (arguments.size() != 1) throw std::invalid_argument("run:page-of takes one argument, a unit's name");
      return pages_.PageOf(arguments[0], page_);
    }
    if (name == kPagesNearFunction) {
      if (arguments.size() != 1) throw std::invalid_argument("run:pages-near takes one argument, a count");
      return pages_.PagesNear(page_, LineCount(arguments[0]));
    }
    if (arguments.size() != 0) throw std::invalid_argument("run:page-count takes no argument");
    return std::to_string(pages_.PageCount());
  }

 private:
  const RunPages& pages_;
  std::string page_;
};

}  // namespace

void RunPages::Build(const std::vector<std::string>& sources, const std::string& startFolder,
                     const std::string& extension, const std::string& outputDir) {
  list_.clear();
  root_.clear();
  lineStarts_.clear();
  byName_.clear();
  suffix_ = LowerAscii("." + extension);
  if (extension.empty()) return;
  if (outputDir.empty()) {
    // The walk names files from its start folder, "docs/" walking as "docs".
    std::string start = startFolder;
    if (start.size() > 1 && rtl::IsPathDelimiter(start.back())) start.pop_back();
    root_ = rtl::IncludeTrailingDelimiter(start);
  }
  for (const std::string& source : sources) {
    const std::string page = PagePath(MakeOutputFileName(source, extension, outputDir));
    const std::string_view folder = FolderOf(page);
    std::vector<std::uint32_t>& sameName =
        byName_[LowerAscii(std::string_view(page).substr(folder.size()))];
    // A second page of that name is refused.
    if (std::any_of(sameName.begin(), sameName.end(),
                    [&](std::uint32_t index) { return Path(index) == page; })) {
      continue;
    }
    if (!list_.empty()) list_ += '\n';
    lineStarts_.push_back(list_.size());
    list_ += page;
    sameName.push_back(static_cast<std::uint32_t>(lineStarts_.size() - 1));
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

std::string RunPages::PageOf(std::string_view unit, std::string_view fromPage) const {
  if (unit.empty()) return {};
  const auto found = byName_.find(LowerAscii(unit) + suffix_);
  if (found == byName_.end()) return {};
  const std::string_view folder = FolderOf(fromPage);
  std::optional<std::string_view> atRoot;
  for (std::uint32_t index : found->second) {
    const std::string_view path = Path(index);
    const std::string_view pathFolder = FolderOf(path);
    if (pathFolder == folder) return std::string(path);
    if (pathFolder.empty() && !atRoot) atRoot = path;
  }
  return std::string(atRoot ? *atRoot : Path(found->second.front()));
}

std::string RunPages::PagesNear(std::string_view page, std::size_t count) const {
  if (PageCount() <= count) return list_;
  if (count == 0) return {};
  std::size_t at = 0;
  const std::string_view folder = FolderOf(page);
  const auto found = byName_.find(LowerAscii(page.substr(folder.size())));
  if (found != byName_.end()) {
    for (std::uint32_t index : found->second) {
      if (Path(index) == page) at = index;
    }
  }
  // As many before the page as after it, all of them after it at the start.
  const std::size_t first = std::min(at - std::min(at, count / 2), PageCount() - count);
  const std::size_t last = first + count - 1;
  const std::size_t begin = lineStarts_[first];
  return list_.substr(begin, lineStarts_[last] + Path(last).size() - begin);
}

std::string_view RunPages::Path(std::size_t index) const {
  const std::size_t end =
      index + 1 < lineStarts_.size() ? lineStarts_[index + 1] - 1 : list_.size();
  return std::string_view(list_).substr(lineStarts_[index], end - lineStarts_[index]);
}

void RunPages::Pass(xmlsvc::XslProcessor& processor, const std::string& outputName) const {
  std::string page = PagePath(outputName);
  processor.AddParameter(kPagesParameter, list_);
  processor.AddParameter(kPageParameter, page);
  processor.SetFunctions(kRunNamespace, {kPageOfFunction, kPagesNearFunction, kPageCountFunction},
                         std::make_shared<PageFunctions>(*this, std::move(page)));
}

}  // namespace engine
