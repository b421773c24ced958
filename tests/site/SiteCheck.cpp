/*
 * Collects the ids and link targets of the .html files under a folder, then tests each link
 * against what was collected. CheckSite needs two passes because a link may lead to a page that is
 * read later. Both use normalised paths as map keys, so a resolved href can be looked up directly.
 * Findings go into the report as text and do not stop the check, whereas a page that cannot be
 * read throws from HtmlPage.
 */
#include "site/SiteCheck.h"

#include <map>
#include <set>

#include "site/HtmlPage.h"

namespace fs = std::filesystem;

namespace sitetest {

namespace {

struct PageLinks {
  std::set<std::string> ids;
  std::vector<std::string> hrefs;
};

bool AllowedInUri(unsigned char c) {
  if (c >= 0x80 || c <= 0x20) return false;
  static const std::string kAllowed =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
      "-._~:/?#[]@!$&'()*+,;=%";
  return kAllowed.find(static_cast<char>(c)) != std::string::npos;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string PercentDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist and be hexadecimal, or the percent sign is copied as it is. Skipping
    // them after decoding keeps the output from being decoded again: "%2541" gives "%41", not "A".
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

SiteReport CheckSite(const fs::path& root) {
  SiteReport report;
  std::map<fs::path, PageLinks> site;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".html") continue;
    const HtmlPage page = HtmlPage::FromFile(entry.path());
    PageLinks& links = site[entry.path().lexically_normal()];
    const std::string name = entry.path().lexically_relative(root).generic_string();
    for (const auto& id : page.All("//@id")) {
      if (!links.ids.insert(id).second) report.problems.push_back(name + ": id used twice: " + id);
      if (id.find_first_of(" \t\n\r\f") != std::string::npos) {
        report.problems.push_back(name + ": id with white space: " + id);
      }
    }
    links.hrefs = page.All("//a/@href");
  }

  for (const auto& [path, links] : site) {
    ++report.pages;
    const std::string name = path.lexically_relative(root).generic_string();
    for (const auto& href : links.hrefs) {
      ++report.links;
      for (unsigned char c : href) {
        if (!AllowedInUri(c)) {
          report.problems.push_back(name + ": character not allowed in a URI: " + href);
          // Reports an href once, however many bad characters it has.
          break;
        }
      }
      if (href.rfind("http://", 0) == 0 || href.rfind("https://", 0) == 0) {
        ++report.external;
        continue;
      }
      const std::size_t hash = href.find('#');
      // Split before decoding, so that an encoded %23 stays part of the name instead of starting a
      // fragment.
      const std::string file = PercentDecode(href.substr(0, hash));
      const std::string fragment = hash == std::string::npos ? "" : PercentDecode(href.substr(hash + 1));
      // An href with only a fragment is checked against the ids of its own page.
      auto target = site.find(path);
      if (!file.empty()) {
        ++report.crossPage;
        // From lib/Shapes.Canvas.html, "../Shapes.Core.html" joins to lib/../Shapes.Core.html and
        // normalises to Shapes.Core.html, the form the keys have.
        target = site.find((path.parent_path() / file).lexically_normal());
        if (target == site.end()) {
          report.problems.push_back(name + ": link to a page the site does not have: " + href);
          continue;
        }
      }
      if (!fragment.empty() && target->second.ids.count(fragment) == 0) {
        report.problems.push_back(name + ": link to an anchor the page does not have: " + href);
      }
    }
  }
  return report;
}

}  // namespace sitetest
