// Renders Delphi documentation files with a stylesheet through libxslt,
// handing it the run's parameters the way the converter does, so that the
// shipped stylesheet's cross-page behaviour can be tested on its own.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sitetest {

// The two read-only parameters in namespace urn:veltrane:run.
struct RunParameters {
  std::string pages;  // the run's pages, one per line, relative to the root
  std::string page;   // this page, relative to the same root
};

struct RenderResult {
  bool ok = false;
  std::string html;
  // What the libraries reported (a failed document() load is reported here
  // without failing the page).
  std::string messages;
};

// One compiled stylesheet, applied to any number of files. Not thread-safe:
// the libraries' message handlers are process-wide while a page renders.
class SiteStylesheet {
 public:
  explicit SiteStylesheet(const std::filesystem::path& path);
  ~SiteStylesheet();
  SiteStylesheet(const SiteStylesheet&) = delete;
  SiteStylesheet& operator=(const SiteStylesheet&) = delete;

  // `run` absent: the parameters are not passed at all.
  RenderResult Render(const std::filesystem::path& source,
                      const std::optional<RunParameters>& run) const;
  // A stylesheet parameter set by name, as a team would (a plain string).
  using Setting = std::pair<std::string, std::string>;

  // The same for a document given as text (its base is `base`, for document()).
  RenderResult RenderText(std::string_view xml, const std::optional<RunParameters>& run,
                          const std::vector<Setting>& settings = {},
                          const std::string& base = "unit.xml") const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The stylesheet that ships in examples/.
std::filesystem::path ShippedStylesheet();

enum class Layout {
  kFlat,  // every page straight in the output folder, as with /o
  kTree,  // each page at its source's place, as without /o
};

// Renders every well-formed *.xml below `sources` into `out` (".html"
// pages), passing the run parameters when `linked`. Returns the pages,
// relative to `out`, in the order the sources were found (sorted paths).
// A page that fails to render fails the calling test.
std::vector<std::string> BuildSite(const SiteStylesheet& style,
                                   const std::filesystem::path& sources,
                                   const std::filesystem::path& out, Layout layout,
                                   bool linked = true);

}  // namespace sitetest
