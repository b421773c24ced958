/*
 * Parses HTML with libxml2 and answers XPath queries about the resulting document. The two
 * factories build the document from a file or a string and throw when the parser returns none. The
 * queries hand it to Evaluate and turn the result into strings through Text. Memory from libxml2
 * goes into a unique_ptr with a matching deleter, so it is released on exceptions too.
 */
#include "site/HtmlPage.h"

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "support/TempDir.h"

namespace sitetest {

namespace {

constexpr int kOptions = HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;

struct ContextFree {
  void operator()(xmlXPathContextPtr ctxt) const { xmlXPathFreeContext(ctxt); }
};
struct ObjectFree {
  void operator()(xmlXPathObjectPtr obj) const { xmlXPathFreeObject(obj); }
};
struct TextFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};

// Each query gets its own context, freed on return. The result outlives it, but its nodes still
// belong to doc, so doc must stay alive while the result is in use.
std::unique_ptr<xmlXPathObject, ObjectFree> Evaluate(void* doc, const std::string& xpath) {
  std::unique_ptr<xmlXPathContext, ContextFree> ctxt(
      xmlXPathNewContext(static_cast<xmlDocPtr>(doc)));
  if (!ctxt) throw std::runtime_error("no XPath context");
  std::unique_ptr<xmlXPathObject, ObjectFree> result(
      xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctxt.get()));
  if (!result) throw std::runtime_error("bad XPath: " + xpath);
  return result;
}

std::string Text(xmlChar* owned) {
  std::unique_ptr<xmlChar, TextFree> text(owned);
  return text ? std::string(reinterpret_cast<const char*>(text.get())) : std::string();
}

}  // namespace

void HtmlPage::DocFree::operator()(void* doc) const {
  xmlFreeDoc(static_cast<xmlDocPtr>(doc));
}

// Read here and parsed from memory: the XML services, once set up in this
// process, refuse every file that libxml2 would open itself.
HtmlPage HtmlPage::FromFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened sets failbit without eofbit, so doc is null and the throw below
  // follows.
  xmlDocPtr doc = in || in.eof()
                      ? htmlReadMemory(html.data(), static_cast<int>(html.size()),
                                       testsupport::Utf8(path).c_str(), "utf-8", kOptions)
                      : nullptr;
  if (!doc) throw std::runtime_error("cannot read " + path.string());
  return HtmlPage(doc);
}

HtmlPage HtmlPage::FromText(const std::string& html) {
  xmlDocPtr doc =
      htmlReadMemory(html.data(), static_cast<int>(html.size()), "page.html", "utf-8", kOptions);
  if (!doc) throw std::runtime_error("cannot read the page");
  return HtmlPage(doc);
}

std::vector<std::string> HtmlPage::All(const std::string& xpath) const {
  auto result = Evaluate(doc_.get(), xpath);
  std::vector<std::string> values;
  // An expression that gives a number, string or boolean yields an empty list here.
  if (result->type == XPATH_NODESET && result->nodesetval) {
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
      values.push_back(Text(xmlNodeGetContent(result->nodesetval->nodeTab[i])));
    }
  }
  return values;
}

std::string HtmlPage::Value(const std::string& xpath) const {
  auto result = Evaluate(doc_.get(), xpath);
  // The cast also covers numbers: a count() over no nodes gives "0".
  return Text(xmlXPathCastToString(result.get()));
}

}  // namespace sitetest
