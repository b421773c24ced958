/*
 * Compiles an XSLT stylesheet with libxslt, applies it to documents taken from files or from text,
 * and renders whole folders of sources. A file is read by ParseFile, a text goes straight to
 * xmlReadMemory, and both end in Impl::Apply, which makes a fresh transform context for each page.
 * The libraries' error handlers belong to the process, so each parse, compile and render here runs
 * inside a MessageCapture. BuildSite works in two passes, because the list of pages handed to each
 * page must be complete before the first one is rendered.
 */
#include "site/SiteRenderer.h"

#include <gtest/gtest.h>
#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace sitetest {

namespace {

struct DocFree {
  void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct StylesheetFree {
  void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};
struct ContextFree {
  void operator()(xsltTransformContextPtr ctxt) const { xsltFreeTransformContext(ctxt); }
};
struct XmlFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};
using DocOwner = std::unique_ptr<xmlDoc, DocFree>;
using ContextOwner = std::unique_ptr<xsltTransformContext, ContextFree>;
using TextOwner = std::unique_ptr<xmlChar, XmlFree>;

// Has the printf-like form that both libraries expect of a message handler. One message can arrive
// in several calls, so the pieces are joined with nothing between them. A piece longer than 2047
// characters is cut to fit the buffer.
void Collect(void* sink, const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  *static_cast<std::string*>(sink) += buffer;
}

// Sends the libraries' messages into `sink` while it lives, then puts back
// the handlers that were there: the XML services install theirs once per
// process (a structured one too, which would take the messages first), and
// the tests that run later rely on them.
class MessageCapture {
 public:
  // The initialisers read the current handlers before the body replaces them. The address of
  // `sink` is handed to the libraries, so the string must outlive this object: callers declare it
  // first.
  explicit MessageCapture(std::string& sink)
      : xmlFunc_(xmlGenericError),
        xmlContext_(xmlGenericErrorContext),
        structuredFunc_(xmlStructuredError),
        structuredContext_(xmlStructuredErrorContext),
        xsltFunc_(xsltGenericError),
        xsltContext_(xsltGenericErrorContext) {
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(&sink, Collect);
    // libxslt keeps a generic handler of its own, so both have to point at the same string for the
    // messages to stay in order.
    xsltSetGenericErrorFunc(&sink, Collect);
  }
  // Captures may nest if they end in the reverse order of their creation: an inner one then puts
  // back the handlers of the outer one.
  ~MessageCapture() {
    xmlSetGenericErrorFunc(xmlContext_, xmlFunc_);
    xmlSetStructuredErrorFunc(structuredContext_, structuredFunc_);
    xsltSetGenericErrorFunc(xsltContext_, xsltFunc_);
  }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

 private:
  xmlGenericErrorFunc xmlFunc_;
  void* xmlContext_;
  xmlStructuredErrorFunc structuredFunc_;
  void* structuredContext_;
  xmlGenericErrorFunc xsltFunc_;
  void* xsltContext_;
};

// Used for stylesheets and sources alike: nothing is fetched over the network, and entity
// references are replaced by their content.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOENT;

// Files are read here and parsed from memory: the XML services, once set up
// in this process, refuse every entity that libxml2 would load itself, the
// document named by a parse-from-file call included. `path` stays the
// document's base, for document().
xmlDocPtr ParseFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses round the first argument keep the line from being read as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened sets failbit without eofbit and ends here as null. An empty file
  // passes and is left to the parser to refuse.
  if (!in && !in.eof()) return nullptr;
  return xmlReadMemory(text.data(), static_cast<int>(text.size()), testsupport::Utf8(path).c_str(),
                       nullptr, kParseOptions);
}

}  // namespace

struct SiteStylesheet::Impl {
  using Setting = SiteStylesheet::Setting;
  std::unique_ptr<xsltStylesheet, StylesheetFree> style;

  // Every early return leaves `ok` false and `html` empty, so callers need to test only `ok`. The
  // source document stays the caller's to free.
  RenderResult Apply(xmlDocPtr source, const std::optional<RunParameters>& run,
                     const std::vector<Setting>& settings = {}) const {
    RenderResult result;
    ContextOwner context(xsltNewTransformContext(style.get(), source));
    if (!context) return result;
    if (run) {
      // Names are given as {namespace}local. The quoting call takes the value as a literal string
      // and not as an XPath expression, so quotes and slashes in a path need no escaping. The
      // parameters must be in the context before the stylesheet is applied.
      xsltQuoteOneUserParam(context.get(), BAD_CAST "{urn:veltrane:run}pages",
                            BAD_CAST run->pages.c_str());
      xsltQuoteOneUserParam(context.get(), BAD_CAST "{urn:veltrane:run}page",
                            BAD_CAST run->page.c_str());
    }
    for (const auto& [name, value] : settings) {
      xsltQuoteOneUserParam(context.get(), BAD_CAST name.c_str(), BAD_CAST value.c_str());
    }
    DocOwner output(
        xsltApplyStylesheetUser(style.get(), source, nullptr, nullptr, nullptr, context.get()));
    // A transformation that met an error or was stopped by xsl:message can still give back a tree,
    // so the state of the context is tested too.
    if (!output || context->state != XSLT_STATE_OK) return result;
    xmlChar* text = nullptr;
    int length = 0;
    // The stylesheet is passed again because its xsl:output settings decide how the tree is
    // written.
    if (xsltSaveResultToString(&text, &length, output.get(), style.get()) != 0) return result;
    const TextOwner owner(text);
    // An empty result tree saves as null text: the page then counts as rendered, with empty
    // `html`.
    if (text != nullptr) result.html.assign(reinterpret_cast<const char*>(text), length);
    result.ok = true;
    return result;
  }
};

SiteStylesheet::SiteStylesheet(const fs::path& path) : impl_(std::make_unique<Impl>()) {
  // Comes before compiling, because libxslt looks up extension elements while it compiles a
  // stylesheet.
  exsltRegisterAll();
  std::string messages;
  MessageCapture capture(messages);
  DocOwner doc(ParseFile(path));
  // When compiling fails, the document is still the caller's, so `doc` keeps it and frees it.
  if (doc) impl_->style.reset(xsltParseStylesheetDoc(doc.get()));
  // The compiled stylesheet owns its document from here on.
  if (impl_->style) doc.release();
  // The throw still runs the destructor of `capture`, so the earlier handlers come back after a
  // failed compile as well.
  if (!impl_->style) throw std::runtime_error("stylesheet does not compile: " + messages);
}

// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
SiteStylesheet::~SiteStylesheet() = default;

// A source that does not parse gives `ok` false together with the parser's messages. The inner
// block puts the handlers back before the string they write to is moved out.
RenderResult SiteStylesheet::Render(const fs::path& source,
                                    const std::optional<RunParameters>& run) const {
  std::string messages;
  RenderResult result;
  {
    MessageCapture capture(messages);
    DocOwner doc(ParseFile(source));
    if (doc) result = impl_->Apply(doc.get(), run);
  }
  result.messages = std::move(messages);
  return result;
}

RenderResult SiteStylesheet::RenderText(std::string_view xml,
                                        const std::optional<RunParameters>& run,
                                        const std::vector<Setting>& settings,
                                        const std::string& base) const {
  std::string messages;
  RenderResult result;
  {
    MessageCapture capture(messages);
    DocOwner doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), base.c_str(), nullptr,
                               kParseOptions));
    if (doc) result = impl_->Apply(doc.get(), run, settings);
  }
  result.messages = std::move(messages);
  return result;
}

fs::path ShippedStylesheet() {
  return fs::path(VELTRANE_SOURCE_DIR) / "examples" / "xmldoc.xsl";
}

std::vector<std::string> BuildSite(const SiteStylesheet& style, const fs::path& sources,
                                   const fs::path& out, Layout layout, bool linked) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    if (entry.is_regular_file() && entry.path().extension() == ".xml") {
      files.push_back(entry.path());
    }
  }
  // Directory iteration has no fixed order; sorting gives the page list and the returned pages the
  // same order on each run.
  std::sort(files.begin(), files.end());

  // The converter counts only what it will write: files that parse.
  std::vector<fs::path> wellFormed;
  std::vector<std::string> pages;
  for (const auto& file : files) {
    std::string ignored;
    {
      MessageCapture capture(ignored);
      // Parsed only to see whether it is well-formed: the temporary owner frees the document at
      // once, and Render parses the file again.
      if (!DocOwner(ParseFile(file))) continue;
    }
    fs::path page = fs::path(file).replace_extension(".html");
    // For a source `sub/b.xml` below `sources`, kFlat gives "b.html" and kTree gives "sub/b.html".
    page = layout == Layout::kFlat ? page.filename() : page.lexically_relative(sources);
    wellFormed.push_back(file);
    // generic_string writes '/' on Windows too, so the stylesheet gets the same page names on each
    // platform.
    pages.push_back(page.generic_string());
  }
  std::string list;
  // Newlines stand only between pages: "a.html" and "sub/b.html" become two lines with no line end
  // after the second.
  for (const auto& page : pages) list += (list.empty() ? "" : "\n") + page;

  for (std::size_t i = 0; i < wellFormed.size(); ++i) {
    std::optional<RunParameters> run;
    if (linked) run = RunParameters{list, pages[i]};
    const RenderResult result = style.Render(wellFormed[i], run);
    // EXPECT_TRUE records the failure and goes on, so a page that failed is still written, as an
    // empty file, and still returned.
    EXPECT_TRUE(result.ok) << wellFormed[i] << "\n" << result.messages;
    const fs::path target = out / pages[i];
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << result.html;
  }
  return pages;
}

}  // namespace sitetest
