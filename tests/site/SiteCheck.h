// Checks the links of a folder of generated pages without a browser: every
// href names a page that is there and, with a fragment, an id on it; ids are
// unique per page; hrefs hold only characters allowed in a URI.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sitetest {

struct SiteReport {
  std::vector<std::string> problems;  // one line each: "page: what is wrong"
  int pages = 0;
  int links = 0;
  int crossPage = 0;  // links to another page of the site
  int external = 0;   // http(s) links, not followed
};

SiteReport CheckSite(const std::filesystem::path& root);

// "%41b%20c" -> "Ab c"; a malformed escape stays as it is.
std::string PercentDecode(const std::string& text);

}  // namespace sitetest
