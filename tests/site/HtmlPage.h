// A generated page read back with libxml2's HTML parser, for looking at its
// elements and attributes with XPath.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sitetest {

class HtmlPage {
 public:
  static HtmlPage FromFile(const std::filesystem::path& path);
  static HtmlPage FromText(const std::string& html);

  // The string value of every node `xpath` selects, in document order.
  std::vector<std::string> All(const std::string& xpath) const;
  // The string value of `xpath` (a node-set gives its first node's value).
  std::string Value(const std::string& xpath) const;

 private:
  struct DocFree {
    void operator()(void* doc) const;
  };
  explicit HtmlPage(void* doc) : doc_(doc) {}
  std::unique_ptr<void, DocFree> doc_;
};

}  // namespace sitetest
