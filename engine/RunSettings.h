// The settings of a conversion run: fixed when the run starts, then only
// read, from any thread.
#pragma once

#include <string>

namespace engine {

class RunPages;

struct RunSettings {
  std::string schemaOverride;  // the run's stylesheet as given, untrimmed
  std::string schema;          // the same, trimmed: the one that files use
  std::string outputDir;
  std::string extension;       // empty: no pages
  bool addLink = false;
  // The run's pages for the stylesheets; null outside a batch run, where a
  // stylesheet gets no parameters.
  const RunPages* pages = nullptr;
  // Each file's source is stamped before it is read, for the record of an
  // update run.
  bool stampsSources = false;

  // Sources are rewritten with a link only when the run names a stylesheet.
  bool WritesLinks() const { return addLink && !schemaOverride.empty(); }
  bool MakesPages() const { return !extension.empty(); }
  // The stylesheet that a source with the link `href` is converted with.
  const std::string& SchemaFor(const std::string& href) const {
    return schemaOverride.empty() ? href : schema;
  }
};

}  // namespace engine
