/*
 * Gathers what each source gave into one collection per stylesheet, and later turns a collection
 * into page texts and an index document. Add appends in call order, and that order carries through
 * to both. It also records where each source's text starts, the only places where Pages cuts a
 * part.
 */
#include "engine/RunOutput.h"

#include <charconv>

#include "engine/RunPages.h"
#include "rtl/Paths.h"

namespace engine {

namespace {

void AppendEscaped(std::string& out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

}  // namespace

void RunOutput::Add(const std::string& stylesheetPath, const std::string& page,
                    const RunContribution& contribution) {
  if (!contribution.made) return;
  Collection* collection = nullptr;
  for (Collection& c : collections_) {
    if (c.stylesheetPath == stylesheetPath) collection = &c;
  }
  if (!collection) {
    collection = &collections_.emplace_back();
    collection->stylesheetPath = stylesheetPath;
  }
  ++added_;
  for (const xmlsvc::ResultPart& part : contribution.parts.parts) {
    auto [file, added] = collection->parts.try_emplace(part.name);
    PartFile& partFile = file->second;
    // The first contribution to name a part fixes its head, limit and next text; later ones add
    // only lead and text. The limit must be digits to the end: "10k" is not taken.
    if (added) {
      partFile.head = part.head;
      const char* end = part.pageBytes.data() + part.pageBytes.size();
      std::size_t bytes = 0;
      const auto read = std::from_chars(part.pageBytes.data(), end, bytes);
      if (read.ec == std::errc() && read.ptr == end) partFile.pageBytes = bytes;
      partFile.next = part.next;
    }
    // A source may give several pieces under one name. Only the first gets a start and the lead,
    // so the lead moves with its source and no cut falls between the pieces.
    if (partFile.lastSource != added_) {
      if (partFile.pageBytes) partFile.starts.push_back(partFile.text.size());
      partFile.text += part.lead;
    }
    partFile.lastSource = added_;
    partFile.text += part.text;
  }
  std::string& sources = collection->sources;
  sources += "<run:source page=\"";
  AppendEscaped(sources, page);
  sources += "\">";
  // Goes in unescaped, so it must already be well-formed content.
  sources += contribution.parts.rest;
  sources += "</run:source>\n";
}

std::string RunOutput::IndexDocument(const Collection& collection, const std::string& extension) {
  std::string text = "<run:index xmlns:run=\"";
  text += kRunNamespace;
  text += "\" extension=\"";
  AppendEscaped(text, extension);
  text += "\">\n";
  text += collection.sources;
  text += "</run:index>\n";
  return text;
}

// Page 2 of a/list.html is a/list.2.html. A dot in a folder name or at the start of the file name
// begins no extension: .list gives .list.2.
std::string RunOutput::PageName(const std::string& name, std::size_t number) {
  if (number <= 1) return name;
  const std::size_t step = name.rfind('/') + 1;  // npos + 1 is 0
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot <= step) dot = name.size();
  return name.substr(0, dot) + "." + std::to_string(number) + name.substr(dot);
}

std::vector<RunOutput::Page> RunOutput::Pages(const std::string& name, const PartFile& part) {
  if (!part.pageBytes || part.head.size() + part.text.size() <= part.pageBytes) {
    return {{name, part.head + part.text}};
  }
  std::vector<Page> pages;
  std::string page = part.head;
  bool holdsSource = false;
  for (std::size_t i = 0; i < part.starts.size(); ++i) {
    const std::size_t start = part.starts[i];
    const std::size_t end = i + 1 < part.starts.size() ? part.starts[i + 1] : part.text.size();
    // What would end this page if it closed after this source.
    std::string next = part.next;
    const std::string nextName = PageName(name, pages.size() + 2);
    for (std::size_t at = next.find("{next}"); at != std::string::npos;
         at = next.find("{next}", at + nextName.size())) {
      next.replace(at, 6, nextName);
    }
    // With limit 100, head 10, next 5 and sources of 40, 40 and 30 bytes, 50 + 40 + 5 fits but 90
    // + 30 + 5 does not: the page closes at 95 and the third source opens another. A source too
    // large on its own still gets a page, over the limit.
    if (holdsSource && page.size() + (end - start) + next.size() > part.pageBytes) {
      page += next;
      pages.push_back({PageName(name, pages.size() + 1), std::move(page)});
      page = part.head;
    }
    page.append(part.text, start, end - start);
    holdsSource = true;
  }
  pages.push_back({PageName(name, pages.size() + 1), std::move(page)});
  return pages;
}

std::string RunOutput::PathOf(const std::string& root, const std::string& name) {
  std::string path = root + name;
  for (char& c : path) {
    if (c == '/') c = rtl::kPathDelim;
  }
  return path;
}

bool RunOutput::Nameable(const std::string& name) {
  if (name.empty() || !RunPages::Listable(name)) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find('/', start);
    const std::string step = name.substr(start, slash == std::string::npos ? slash : slash - start);
    // An empty step also catches a leading, trailing or doubled slash.
    if (step.empty() || step == "." || step == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  for (char c : name) {
    // Without the cast, UTF-8 bytes above 0x7F would be negative where char is signed, and refused
    // as control characters.
    if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

}  // namespace engine
