/*
 * Turns a run's sources into one newline-separated string of page paths with index tables over it,
 * and answers the stylesheets' functions from them. Build comes first: it sets the root that
 * PagePath strips and fills the tables that PageOf, PagesNear and IndexOf search. The tables hold
 * positions in the list instead of paths, so sorting and searching go through Path, which slices
 * the string. Pass gives a processor the list and the page's own path as parameters, plus a
 * PageFunctions object that sends the stylesheet's calls back to the same RunPages.
 */
#include "engine/RunPages.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <stdexcept>

#include "engine/OutputNaming.h"
#include "engine/UpdateState.h"
#include "rtl/Paths.h"
#include "rtl/Utf8.h"

namespace engine {

namespace {

// Unit names ignore case; the pages keep the case of their sources.
char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares as if both were in lower case, without making copies.
int CompareIgnoringCase(std::string_view a, std::string_view b) {
  // Bytes are compared as unsigned, so those of non-ASCII letters sort after ASCII ones and match
  // only exactly. When one name is a prefix of the other, the shorter sorts first.
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
    const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Keeps the final slash: "a/b/u.htm" gives "a/b/", and a page at the root gives an empty view. The
// result points into the argument's text, which must outlive it.
std::string_view FolderOf(std::string_view page) {
  const std::size_t slash = page.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : page.substr(0, slash + 1);
}

std::string_view NameOf(std::string_view page) {
  return page.substr(FolderOf(page).size());
}

// A page's place in the table of names: its name ignoring case, then its
// folder.
int CompareNameAndFolder(std::string_view page, std::string_view name, std::string_view folder) {
  if (int byName = CompareIgnoringCase(NameOf(page), name)) return byName;
  return FolderOf(page).compare(folder);
}

// A count of lines as XPath writes a number: "1000", but "2.5e+09" from
// 2147483647 on, and "Infinity". Any whole number is taken; one beyond the
// list's length means the whole list.
std::size_t LineCount(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end is checked to refuse "12x".
  // The negated comparison also refuses NaN, which a plain "value < 0" would let through.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(value >= 0) ||
      value != std::floor(value)) {
    throw std::invalid_argument("run:pages-near takes a whole number of pages, not \"" + text + "\"");
  }
  constexpr auto kMost = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
  // Casting a double too large for the target type, or infinity, is undefined, so large values are
  // replaced before the cast.
  return value >= kMost ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(value);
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
    // Any name other than the two above is answered as page-count; Pass registers just these three
    // names.
    if (arguments.size() != 0) throw std::invalid_argument("run:page-count takes no argument");
    return std::to_string(pages_.PageCount());
  }

 private:
  // Held by reference: the RunPages must outlive every processor that was given these functions.
  const RunPages& pages_;
  std::string page_;
};

}  // namespace

bool RunPages::Listable(std::string_view page) {
  for (std::size_t i = 0; i < page.size();) {
    const rtl::Utf8Char c = rtl::DecodeUtf8(page, i);
    if (c.code >= rtl::kStrayByteBase || c.code == '\n' || c.code == '\r' || c.code == 0) {
      return false;
    }
    i += c.length;
  }
  return true;
}

void RunPages::Build(const std::vector<std::string>& sources, const std::string& startFolder,
                     const std::string& extension, const std::string& outputDir) {
  // Cleared before the early return below, so that a second Build without an extension leaves
  // nothing of the first.
  list_.clear();
  root_.clear();
  lineStarts_.clear();
  byPath_.clear();
  byNameAndFolder_.clear();
  byNameFirst_.clear();
  suffix_.clear();
  for (char c : "." + extension) suffix_ += LowerAscii(c);
  extension_ = extension;
  rootFolder_.clear();
  if (extension.empty()) return;
  if (outputDir.empty()) {
    // The walk names files from its start folder, "docs/" walking as "docs".
    std::string start = startFolder;
    // The size test keeps a start folder of "/" from becoming empty.
    if (start.size() > 1 && rtl::IsPathDelimiter(start.back())) start.pop_back();
    root_ = rtl::IncludeTrailingDelimiter(start);
    rootFolder_ = root_;
  } else {
    rootFolder_ = rtl::IncludeTrailingDelimiter(outputDir);
  }
  for (const std::string& source : sources) {
    // PagePath reads root_, so root_ has to be set before this loop.
    const std::string page = PagePath(MakeOutputFileName(source, extension, outputDir));
    if (!Listable(page)) continue;
    if (!list_.empty()) list_ += '\n';
    // Taken after the separator is added, so it is the offset of the path's first byte. Path
    // relies on exactly one newline between neighbours and none at the end.
    lineStarts_.push_back(list_.size());
    list_ += page;
  }

  // A second page of one path is refused when written: only the first is
  // listed. Sorting finds them whatever the names.
  const std::size_t count = lineStarts_.size();
  std::vector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int byPath = Path(a).compare(Path(b));
    // Equal paths end up side by side with the first listed in front, so the loop below marks just
    // the later ones.
    return byPath != 0 ? byPath < 0 : a < b;
  });
  std::vector<bool> repeated(count, false);
  for (std::size_t k = 1; k < count; ++k) {
    if (Path(order[k]) == Path(order[k - 1])) repeated[order[k]] = true;
  }
  // Dropping pages shifts the positions after them, so the sorted order is renumbered. For the
  // pages b, a, b, c the order is 1, 0, 2, 3 and position 2 is repeated; 0, 1 and 3 become 0, 1
  // and 2, and the kept order is 1, 0, 2.
  if (std::find(repeated.begin(), repeated.end(), true) != repeated.end()) {
    std::string list;
    std::vector<std::size_t> starts;
    std::vector<std::uint32_t> newIndex(count);
    for (std::uint32_t index = 0; index < count; ++index) {
      if (repeated[index]) continue;
      newIndex[index] = static_cast<std::uint32_t>(starts.size());
      if (!list.empty()) list += '\n';
      starts.push_back(list.size());
      list += Path(index);
    }
    std::vector<std::uint32_t> kept;
    for (std::uint32_t index : order) {
      if (!repeated[index]) kept.push_back(newIndex[index]);
    }
    // Path reads list_ and lineStarts_, so both are replaced only after the last use of the old
    // positions.
    list_ = std::move(list);
    lineStarts_ = std::move(starts);
    order = std::move(kept);
  }
  byPath_ = std::move(order);

  byNameAndFolder_.resize(PageCount());
  std::iota(byNameAndFolder_.begin(), byNameAndFolder_.end(), 0u);
  // Copied while still in list order; the stable sort below depends on that to keep the first
  // listed page of a name in front.
  byNameFirst_ = byNameAndFolder_;
  std::sort(byNameAndFolder_.begin(), byNameAndFolder_.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int byName = CompareNameAndFolder(Path(a), NameOf(Path(b)), FolderOf(Path(b)));
    // Names that differ only in case can share a folder; the position then decides, so PageOf
    // finds the first listed.
    return byName != 0 ? byName < 0 : a < b;
  });
  std::stable_sort(byNameFirst_.begin(), byNameFirst_.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CompareIgnoringCase(NameOf(Path(a)), NameOf(Path(b))) < 0;
  });
}

std::string RunPages::PagePath(const std::string& outputName) const {
  // Without a root, as when pages go to an output folder, a page is known by its file name alone.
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

// With b/u.htm and a/u.htm listed in that order, unit "U" seen from c/x.htm has no match in c/.
// The search from the root folder then lands on a/u.htm, which proves that the name exists but is
// not at the root, so byNameFirst_ gives b/u.htm.
std::string RunPages::PageOf(std::string_view unit, std::string_view fromPage) const {
  if (unit.empty()) return {};
  const std::string name = std::string(unit) + suffix_;
  // The first page of that name in `folder`, or the first after it.
  const auto first = [&](std::string_view folder) {
    return std::lower_bound(byNameAndFolder_.begin(), byNameAndFolder_.end(), folder,
                            [&](std::uint32_t index, std::string_view f) {
                              return CompareNameAndFolder(Path(index), name, f) < 0;
                            });
  };
  const std::string_view folder = FolderOf(fromPage);
  auto here = first(folder);
  if (here != byNameAndFolder_.end() && CompareNameAndFolder(Path(*here), name, folder) == 0) {
    return std::string(Path(*here));
  }
  // The root is the least folder: the first of the name is at the root
  // when any is.
  auto atRoot = first(std::string_view());
  if (atRoot == byNameAndFolder_.end() || CompareIgnoringCase(NameOf(Path(*atRoot)), name) != 0) {
    return {};
  }
  if (FolderOf(Path(*atRoot)).empty()) return std::string(Path(*atRoot));
  auto listed = std::lower_bound(byNameFirst_.begin(), byNameFirst_.end(), name,
                                 [&](std::uint32_t index, const std::string& n) {
                                   return CompareIgnoringCase(NameOf(Path(index)), n) < 0;
                                 });
  // Needs no check for the end: atRoot has shown that a page of this name exists, and both tables
  // hold the same pages.
  return std::string(Path(*listed));
}

std::uint64_t RunPages::ListHash() const {
  return HashBytes(list_);
}

std::size_t RunPages::IndexOf(std::string_view page) const {
  auto found = std::lower_bound(
      byPath_.begin(), byPath_.end(), page,
      [&](std::uint32_t index, std::string_view p) { return Path(index) < p; });
  // lower_bound gives the place where the page would stand, so equality is checked too. Unlike
  // PageOf, this match is case-sensitive.
  return found != byPath_.end() && Path(*found) == page ? *found : PageCount();
}

std::string RunPages::PagesNear(std::string_view page, std::size_t count) const {
  // Also covers an empty list, and keeps PageCount() - count below from wrapping around.
  if (PageCount() <= count) return list_;
  if (count == 0) return {};
  std::size_t at = IndexOf(page);
  if (at == PageCount()) at = 0;
  // As many before the page as after it, all of them after it at the start.
  const std::size_t first = std::min(at - std::min(at, count / 2), PageCount() - count);
  const std::size_t last = first + count - 1;
  const std::size_t begin = lineStarts_[first];
  return list_.substr(begin, lineStarts_[last] + Path(last).size() - begin);
}

// The view points into list_ and is valid only until Build changes it. In "a.htm\nb/c.htm" the
// starts are 0 and 6, so page 0 ends at 5, before the newline.
std::string_view RunPages::Path(std::size_t index) const {
  const std::size_t end =
      index + 1 < lineStarts_.size() ? lineStarts_[index + 1] - 1 : list_.size();
  return std::string_view(list_).substr(lineStarts_[index], end - lineStarts_[index]);
}

void RunPages::Pass(xmlsvc::XslProcessor& processor, const std::string& outputName) const {
  std::string page = PagePath(outputName);
  processor.AddParameter(kPagesParameter, list_);
  processor.AddParameter(kPageParameter, Listable(page) ? page : std::string());
  // The functions get the real path even when the parameter is empty: PageOf can still use its
  // folder, and PagesNear falls back to the list's start. The path is moved here, so this must
  // stay its last use.
  processor.SetFunctions(kRunNamespace, {kPageOfFunction, kPagesNearFunction, kPageCountFunction},
                         std::make_shared<PageFunctions>(*this, std::move(page)));
}

}  // namespace engine
