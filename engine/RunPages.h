// The pages of a run as the stylesheets see them, in the namespace
// "urn:veltrane:run": the string parameter `pages` lists the run's pages,
// one per line, as paths relative to the run's root (the output folder, or
// else the folder the walk starts in) with '/' between folders; `page` is
// the path of the page being made. The functions `page-of(name)` (see
// PageOf), `pages-near(count)` (see PagesNear) and `page-count()` answer
// from tables built once per run. A stylesheet that uses none of them sees
// nothing.
//
// A page whose path is not UTF-8 text or holds a line break cannot stand
// as a line of that list: it is left out of the list, the count and the
// lookups, and its own `page` is empty. It is still written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xmlsvc/XmlServices.h"

namespace engine {

inline constexpr char kRunNamespace[] = "urn:veltrane:run";
inline constexpr char kPagesParameter[] = "{urn:veltrane:run}pages";
inline constexpr char kPageParameter[] = "{urn:veltrane:run}page";
inline constexpr char kPageOfFunction[] = "page-of";
inline constexpr char kPagesNearFunction[] = "pages-near";
inline constexpr char kPageCountFunction[] = "page-count";

// Built once per run before any page is made, then only read: safe from any
// thread after Build.
class RunPages {
 public:
  // Builds the list once per run from the sources that the counting pass
  // found; empty when the run makes no pages.
  void Build(const std::vector<std::string>& sources, const std::string& startFolder,
             const std::string& extension, const std::string& outputDir);
  // The path of the page `outputName` relative to the run's root.
  std::string PagePath(const std::string& outputName) const;
  // The path of the run's page of the unit `unit` (its file name is the
  // unit's name with the run's extension; ASCII letters match in either
  // case), seen from the page `fromPage`: one in the same folder first, then
  // one at the root, then the first listed. Empty when the run makes none.
  // Costs a logarithm of the run's size, however many pages share a name.
  std::string PageOf(std::string_view unit, std::string_view fromPage) const;
  // At most `count` lines of the list, those around the page `page` (the
  // list's start when it is not listed): the whole list when it is no
  // longer, so that a page can carry its neighbours without the cost of
  // a huge run's whole list.
  std::string PagesNear(std::string_view page, std::size_t count) const;
  std::size_t PageCount() const { return lineStarts_.size(); }
  // A hash of the list: what a stylesheet that reads it depends on.
  std::uint64_t ListHash() const;
  // The folder that the paths are relative to, with its separator: the
  // output folder, or else the walk's start folder.
  const std::string& RootFolder() const { return rootFolder_; }
  // The run's extension as given.
  const std::string& Extension() const { return extension_; }
  // Hands the parameters and the function to `processor` for the page
  // `outputName`.
  void Pass(xmlsvc::XslProcessor& processor, const std::string& outputName) const;

  // True when `page` can be a line of the list: UTF-8 text without a line
  // break.
  static bool Listable(std::string_view page);

 private:
  std::string list_;
  std::string root_;  // with its separator; empty when pages go to an output folder
  std::string suffix_;  // "." and the extension, in lower case
  std::string rootFolder_;
  std::string extension_;
  // The listed page `index`, a line of list_: a run keeps no other copy
  // of its pages' paths.
  std::string_view Path(std::size_t index) const;
  // The position of `page` in the list, or PageCount() when it is not listed.
  std::size_t IndexOf(std::string_view page) const;

  std::vector<std::size_t> lineStarts_;  // of each listed page in list_
  // The listed pages ordered by their paths' bytes.
  std::vector<std::uint32_t> byPath_;
  // By file name in lower case, then folder, then list order: the pages of
  // one name in one folder, and those at the root, are found by halving.
  std::vector<std::uint32_t> byNameAndFolder_;
  // By file name in lower case, then list order: the first listed of a name.
  std::vector<std::uint32_t> byNameFirst_;
};

}  // namespace engine
