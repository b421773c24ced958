/*
 * Builds the XML list of page paths that stylesheets read, and the URL by which a command line can
 * name that list, with no state shared between the two.
 */
#include "bench/convert/PageList.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace benchconvert {

namespace fs = std::filesystem;

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

void WritePageList(const Corpus& corpus, const fs::path& root, const fs::path& file,
                   std::string& firstPage) {
  std::string list;
  for (const auto& source : corpus.files) {
    fs::path page = source.lexically_relative(root);
    page.replace_extension(".html");
    const std::string line = page.generic_string();
    // The list is empty on the first pass, so this keeps the first path; an empty corpus leaves
    // firstPage untouched.
    if (list.empty()) firstPage = line;
    if (!list.empty()) list += '\n';
    list += line;
  }
  std::ofstream out(file, std::ios::binary);
  out << "<pages>" << Escaped(list) << "</pages>";
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string FileUrl(const fs::path& path) {
  const std::string text = fs::absolute(path).generic_string();
  std::string url = text.front() == '/' ? "file://" : "file:///";
  for (unsigned char c : text) {
    // The quote is escaped because the URL is placed inside a single-quoted XPath string, and % so
    // that a literal one is not read as an escape. A space becomes %20.
    if (c == '%' || c == '#' || c == '?' || c == ' ' || c == '\'' || c < 0x20) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      url += hex;
    } else {
      url += static_cast<char>(c);
    }
  }
  return url;
}

}  // namespace benchconvert
