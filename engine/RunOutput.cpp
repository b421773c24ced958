#include "engine/RunOutput.h"

#include "engine/RunPages.h"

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
    if (added) partFile.head = part.head;
    if (partFile.lastSource != added_) partFile.text += part.lead;
    partFile.lastSource = added_;
    partFile.text += part.text;
  }
  std::string& sources = collection->sources;
  sources += "<run:source page=\"";
  AppendEscaped(sources, page);
  sources += "\">";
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

bool RunOutput::Nameable(const std::string& name) {
  if (name.empty() || !RunPages::Listable(name)) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find('/', start);
    const std::string step = name.substr(start, slash == std::string::npos ? slash : slash - start);
    if (step.empty() || step == "." || step == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  for (char c : name) {
    if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

}  // namespace engine
