// The pages of a run as the stylesheets see them: two string parameters in
// the namespace "urn:veltrane:run". `pages` lists the run's pages, one per
// line, as paths relative to the run's root (the output folder, or else the
// folder the walk starts in) with '/' between folders; `page` is the path of
// the page being made. A stylesheet that declares neither sees nothing.
#pragma once

#include <string>
#include <vector>

#include "xmlsvc/XmlServices.h"

namespace engine {

inline constexpr char kPagesParameter[] = "{urn:veltrane:run}pages";
inline constexpr char kPageParameter[] = "{urn:veltrane:run}page";

class RunPages {
 public:
  // Builds the list once per run from the sources that the counting pass
  // found; empty when the run makes no pages.
  void Build(const std::vector<std::string>& sources, const std::string& startFolder,
             const std::string& extension, const std::string& outputDir);
  // The path of the page `outputName` relative to the run's root.
  std::string PagePath(const std::string& outputName) const;
  // Hands both parameters to `processor` for the page `outputName`.
  void Pass(xmlsvc::XslProcessor& processor, const std::string& outputName) const;

 private:
  std::string list_;
  std::string root_;  // with its separator; empty when pages go to an output folder
};

}  // namespace engine
