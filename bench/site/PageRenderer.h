// A compiled stylesheet applied to parsed documents in memory, with or
// without the run's two parameters, the page serialised to a string: the
// part of a conversion that the stylesheet decides.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace benchsite {

class ParsedDocument {
 public:
  explicit ParsedDocument(std::string_view xml);
  ~ParsedDocument();
  ParsedDocument(ParsedDocument&&) noexcept;
  ParsedDocument(const ParsedDocument&) = delete;
  ParsedDocument& operator=(const ParsedDocument&) = delete;
  void* get() const { return doc_; }

 private:
  void* doc_;
};

class PageRenderer {
 public:
  explicit PageRenderer(const std::filesystem::path& stylesheet);
  ~PageRenderer();
  PageRenderer(const PageRenderer&) = delete;
  PageRenderer& operator=(const PageRenderer&) = delete;

  // The page's size in bytes; throws when the transformation fails. With
  // `pages` null the parameters are not passed.
  std::size_t Render(const ParsedDocument& doc, const std::string* pages,
                     const std::string& page) const;

 private:
  void* style_;
};

}  // namespace benchsite
