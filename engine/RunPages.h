// The pages of a run as the stylesheets see them, in the namespace
// "urn:veltrane:run": the string parameter `pages` lists the run's pages,
// one per line, as paths relative to the run's root (the output folder, or
// else the folder the walk starts in) with '/' between folders; `page` is
// the path of the page being made; the function `page-of(name)` gives the
// path of the page of the unit `name` (see PageOf). A stylesheet that uses
// none of them sees nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xmlsvc/XmlServices.h"

namespace engine {

inline constexpr char kRunNamespace[] = "urn:veltrane:run";
inline constexpr char kPagesParameter[] = "{urn:veltrane:run}pages";
inline constexpr char kPageParameter[] = "{urn:veltrane:run}page";
inline constexpr char kPageOfFunction[] = "page-of";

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
  std::string PageOf(std::string_view unit, std::string_view fromPage) const;
  // Hands the parameters and the function to `processor` for the page
  // `outputName`.
  void Pass(xmlsvc::XslProcessor& processor, const std::string& outputName) const;

 private:
  std::string list_;
  std::string root_;  // with its separator; empty when pages go to an output folder
  std::string suffix_;  // "." and the extension, in lower case
  // The listed pages by their file name in lower case.
  std::vector<std::string> paths_;
  std::unordered_map<std::string, std::vector<std::uint32_t>> byName_;
};

}  // namespace engine
