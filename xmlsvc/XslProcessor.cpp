#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <libxml/encoding.h>
#include <libxml/hash.h>
#include <libxml/xpath.h>
#include <libxml/xmlIO.h>
#include <libxslt/imports.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/variables.h>
#include <libxslt/xsltutils.h>

#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "xmlsvc/DataModel.h"
#include "xmlsvc/ErrorCapture.h"
#include "xmlsvc/HtmlMetaEncoding.h"
#include "xmlsvc/OutOfMemory.h"
#include "xmlsvc/ParsingSafety.h"
#include "xmlsvc/PlatformEncodings.h"
#include "xmlsvc/StreamBridge.h"
#include "xmlsvc/TransformReport.h"
#include "xmlsvc/TransformStop.h"
#include "xmlsvc/XslFunctionCalls.h"
#include "xmlsvc/XmlServices.h"
#include "xmlsvc/XslProcessorImpl.h"

namespace xmlsvc {

using detail::DocPtr;
using detail::ErrorScope;

namespace {

// The encoder for the stylesheet's xsl:output encoding; none for UTF-8,
// which the library writes natively, or when no encoding is asked for.
detail::CharEncoderPtr OutputEncoder(xsltStylesheetPtr style) {
  // The first xsl:output encoding in import precedence.
  const xmlChar* encoding = nullptr;
  for (xsltStylesheetPtr module = style; module && !encoding; module = xsltNextImport(module)) {
    encoding = module->encoding;
  }
  if (!encoding) return nullptr;
  const char* name = reinterpret_cast<const char*>(encoding);
  // The library writes UTF-8 natively under any of its names.
  if (xmlParseCharEncoding(name) == XML_CHAR_ENCODING_UTF8) return nullptr;
  detail::CharEncoderPtr encoder(detail::OpenEncoder(name));
  if (!encoder) {
    throw rtl::EOleException(rtl::Format(msg::SUnsupportedEncoding, {std::string_view(name)}));
  }
  return encoder;
}

// Serialises the result as xsl:output asks, through a buffer that is flushed
// and closed before this returns.
void WriteResult(xmlDocPtr result, xsltStylesheetPtr style, rtl::TStream& output,
                 const ErrorScope& scope) {
  detail::CharEncoderPtr encoder = OutputEncoder(style);
  if (!detail::DeclareHtmlEncoding(result, style)) scope.Fail();
  detail::StreamBridge bridge(output);
  // The buffer takes over the encoder.
  detail::OutputBufferPtr buffer(
      xmlOutputBufferCreateIO(detail::StreamBridge::Write, nullptr, &bridge, encoder.get()));
  if (!buffer) scope.Fail();
  encoder.release();
  int saved = xsltSaveResultTo(buffer.get(), result, style);
  int closed = xmlOutputBufferClose(buffer.release());
  bridge.ThrowIfFailed();
  if (saved < 0 || closed < 0) scope.Fail();
}

bool IsNamed(xmlNodePtr node, const std::string& namespaceUri, const std::string& name) {
  return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
         name == reinterpret_cast<const char*>(node->name) &&
         namespaceUri == reinterpret_cast<const char*>(node->ns->href);
}

// A part's attributes in one pass over them, each over what `part` holds
// already; true when it has the naming attribute (or, when `lines` is
// given, the lines attribute, which then sets *lines). A part is made for every
// entry of a search index, so values are read in place when they are one
// text node, as the transformation makes them.
bool ReadPartAttributes(xmlNodePtr node, const std::string& nameAttribute, ResultPart& part,
                        const std::string* linesAttribute = nullptr, bool* lines = nullptr) {
  bool named = false;
  for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
    if (attribute->ns) continue;
    const char* name = reinterpret_cast<const char*>(attribute->name);
    std::string* field = nullptr;
    if (nameAttribute == name) {
      field = &part.name;
      named = true;
      if (lines) *lines = false;
    } else if (linesAttribute && !linesAttribute->empty() && *linesAttribute == name) {
      if (named) continue;  // the naming attribute wins
      field = &part.name;
      named = true;
      *lines = true;
    } else if (!std::strcmp(name, "head")) {
      field = &part.head;
    } else if (!std::strcmp(name, "lead")) {
      field = &part.lead;
    } else if (!std::strcmp(name, "page-bytes")) {
      field = &part.pageBytes;
    } else if (!std::strcmp(name, "next")) {
      field = &part.next;
    } else {
      continue;
    }
    const xmlNodePtr value = attribute->children;
    if (!value) {
      field->clear();
    } else if (!value->next && value->type == XML_TEXT_NODE && value->content) {
      *field = reinterpret_cast<const char*>(value->content);
    } else {
      detail::XmlCharPtr text(xmlNodeListGetString(node->doc, value, 1));
      *field = text ? reinterpret_cast<const char*>(text.get()) : "";
    }
  }
  return named;
}

ResultPart PartOf(xmlNodePtr node, const std::string& nameAttribute) {
  ResultPart part;
  ReadPartAttributes(node, nameAttribute, part);
  detail::XmlCharPtr text(xmlNodeGetContent(node));
  if (text) part.text = reinterpret_cast<const char*>(text.get());
  return part;
}

void TakePart(xmlNodePtr node, const TakeOutRule& rule, const ResultPart& around, ResultParts& parts);

// The parts anywhere below `parent`.
void TakePartsBelow(xmlNodePtr parent, const TakeOutRule& rule, const ResultPart& around,
                    ResultParts& parts) {
  for (xmlNodePtr child = parent->children; child; child = child->next) {
    if (IsNamed(child, rule.namespaceUri, rule.partName)) {
      TakePart(child, rule, around, parts);
    } else if (child->type == XML_ELEMENT_NODE) {
      TakePartsBelow(child, rule, around, parts);
    }
  }
}

// The length of the UTF-8 character that starts with `lead` (1 for a stray
// byte, so that any text is walked to its end).
std::size_t CharLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// XPath's translate() of keys: each character of `from` stands for the one
// at its place in `to`, or for nothing past the end of `to`; the first
// place of a character counts.
class KeyTable {
 public:
  KeyTable(std::string_view from, std::string_view to) {
    std::size_t f = 0, t = 0;
    while (f < from.size()) {
      const std::size_t fl = std::min(CharLength(static_cast<unsigned char>(from[f])), from.size() - f);
      std::string by;
      if (t < to.size()) {
        const std::size_t tl = std::min(CharLength(static_cast<unsigned char>(to[t])), to.size() - t);
        by = to.substr(t, tl);
        t += tl;
      }
      map_.try_emplace(std::string(from.substr(f, fl)), std::move(by));
      f += fl;
    }
  }
  // Appends `key` translated to `out`, at most `limit` characters of it
  // (0: all).
  void Apply(std::string_view key, std::string& out, std::size_t limit = 0) const {
    std::size_t kept = 0;
    for (std::size_t at = 0; at < key.size() && (!limit || kept < limit);) {
      const std::size_t length = std::min(CharLength(static_cast<unsigned char>(key[at])), key.size() - at);
      const std::string c(key.substr(at, length));
      const auto found = map_.find(c);
      if (found == map_.end()) {
        out += c;
        ++kept;
      } else if (!found->second.empty()) {
        out += found->second;
        ++kept;
      }
      at += length;
    }
  }

 private:
  std::unordered_map<std::string, std::string> map_;
};

// How a lines part cuts its keys: with a length, each key becomes its
// first `length` characters that the key table keeps, and as many from
// each later character of `starts` that follows one that is not (the humps
// of a name in camel case: Buffer and Out in FlushBufferOut).
class KeyCuts {
 public:
  KeyCuts(std::size_t length, std::string_view starts) : length_(length) {
    for (std::size_t at = 0; at < starts.size();) {
      const std::size_t l = std::min(CharLength(static_cast<unsigned char>(starts[at])), starts.size() - at);
      if (l == 1 && static_cast<unsigned char>(starts[at]) < 0x80) {
        ascii_[static_cast<unsigned char>(starts[at])] = true;
      } else {
        wide_.emplace(starts.substr(at, l));
      }
      at += l;
    }
  }
  std::size_t Length() const { return length_; }
  bool Starts(std::string_view c) const {
    if (c.size() == 1 && static_cast<unsigned char>(c[0]) < 0x80) return ascii_[static_cast<unsigned char>(c[0])];
    return !wide_.empty() && wide_.count(std::string(c)) > 0;
  }

 private:
  std::size_t length_ = 0;  // 0: the key as it is
  bool ascii_[128] = {};
  std::unordered_set<std::string> wide_;
};

// The parts of a lines part: `part` gives the name pattern and the other
// attributes, `cuts` and `keys` what becomes of the keys. A search index
// files thousands of names this way from one element instead of one
// element each, and its keys' case is folded here instead of once for each.
void TakeLines(const ResultPart& part, const KeyCuts& cuts, const KeyTable& keys, std::string_view text,
               ResultParts& parts) {
  const std::size_t star = part.name.find('*');
  std::unordered_map<std::string, std::size_t> byName;  // name -> index in parts
  std::vector<std::size_t> filed;  // the parts one line went to
  std::string key;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::size_t tab = text.find('\t', at);
    if (tab != std::string_view::npos && tab < end) {
      const std::string_view raw = text.substr(at, tab - at);
      const std::string_view line = text.substr(tab + 1, end - tab - 1);
      filed.clear();
      std::size_t from = 0;
      bool afterStart = true;  // the character before `from` is one of the starts
      do {
        const std::size_t size =
            from < raw.size() ? std::min(CharLength(static_cast<unsigned char>(raw[from])), raw.size() - from) : 0;
        const bool start = size && cuts.Starts(raw.substr(from, size));
        if (from == 0 || (start && !afterStart)) {
          std::string name = part.name;
          if (star != std::string::npos) {
            key.clear();
            keys.Apply(raw.substr(from), key, cuts.Length());
            name.replace(star, 1, key);
          }
          auto [entry, added] = byName.try_emplace(std::move(name), parts.parts.size());
          if (added) {
            ResultPart& made = parts.parts.emplace_back();
            made.name = entry->first;
            made.head = part.head;
            made.lead = part.lead;
            made.pageBytes = part.pageBytes;
            made.next = part.next;
          }
          if (std::find(filed.begin(), filed.end(), entry->second) == filed.end()) {
            filed.push_back(entry->second);
            parts.parts[entry->second].text.append(line);
          }
        }
        if (!cuts.Length()) break;  // the whole key only
        afterStart = start;
        from += std::max<std::size_t>(size, 1);
      } while (from < raw.size());
    }
    at = end;
  }
}

// The value of the attribute `name` of `node` (without a namespace), empty
// when it has none.
std::string AttributeText(xmlNodePtr node, const char* name) {
  detail::XmlCharPtr value(xmlGetNoNsProp(node, BAD_CAST name));
  return value ? reinterpret_cast<const char*>(value.get()) : "";
}

// A part with its naming attribute becomes a ResultPart, the attributes it
// lacks taken from `around`; one without it only holds parts, which take
// the attributes it gives (and, where it lacks them, those of `around`).
void TakePart(xmlNodePtr node, const TakeOutRule& rule, const ResultPart& around, ResultParts& parts) {
  ResultPart part = around;
  bool lines = false;
  if (ReadPartAttributes(node, rule.nameAttribute, part, &rule.linesAttribute, &lines)) {
    const xmlNodePtr child = node->children;
    if (lines) {
      const KeyTable keys(AttributeText(node, "key-from"), AttributeText(node, "key-to"));
      const std::string lengthText = AttributeText(node, "key-length");
      std::size_t length = 0;
      const char* lengthEnd = lengthText.data() + lengthText.size();
      if (std::from_chars(lengthText.data(), lengthEnd, length).ptr != lengthEnd) length = 0;
      const KeyCuts cuts(length, AttributeText(node, "key-starts"));
      if (child && !child->next && child->type == XML_TEXT_NODE && child->content) {
        TakeLines(part, cuts, keys, reinterpret_cast<const char*>(child->content), parts);
      } else if (child) {
        detail::XmlCharPtr text(xmlNodeGetContent(node));
        if (text) TakeLines(part, cuts, keys, reinterpret_cast<const char*>(text.get()), parts);
      }
      return;
    }
    if (!child) {
      part.text.clear();
    } else if (!child->next && child->type == XML_TEXT_NODE && child->content) {
      // One text node, as a part usually is: read in place.
      part.text = reinterpret_cast<const char*>(child->content);
    } else {
      detail::XmlCharPtr text(xmlNodeGetContent(node));
      part.text = text ? reinterpret_cast<const char*>(text.get()) : "";
    }
    parts.parts.push_back(std::move(part));
  } else {
    TakePartsBelow(node, rule, part, parts);
  }
}

void Dump(xmlBufferPtr buffer, xmlDocPtr doc, xmlNodePtr node, const ErrorScope& scope) {
  if (node->type == XML_DTD_NODE) return;
  if (xmlNodeDump(buffer, doc, node, 0, 0) < 0) scope.Fail();
}

std::string BufferText(xmlBufferPtr buffer) {
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                     static_cast<std::size_t>(xmlBufferLength(buffer)));
}

// Takes the result apart: the part elements' texts, and the rest as XML.
void SplitResult(xmlDocPtr result, const std::string& partNamespace, const std::string& partName,
                 const std::string& nameAttribute, ResultParts& parts, const ErrorScope& scope) {
  parts = {};
  detail::BufferPtr rest(xmlBufferCreate());
  if (!rest) scope.Fail();
  for (xmlNodePtr node = result->children; node; node = node->next) {
    if (IsNamed(node, partNamespace, partName)) {
      parts.parts.push_back(PartOf(node, nameAttribute));
    } else {
      Dump(rest.get(), result, node, scope);
    }
  }
  parts.rest = BufferText(rest.get());
}

// The node after `node` in document order, past its descendants.
xmlNodePtr NextPast(xmlNodePtr node) {
  while (node && !node->next) {
    node = node->parent;
    if (node && node->type == XML_DOCUMENT_NODE) return nullptr;
  }
  return node ? node->next : nullptr;
}

// Takes the rule's elements out of the result, wherever they are.
void TakeOut(xmlDocPtr result, const TakeOutRule& rule, ResultParts& parts,
             const ErrorScope& scope) {
  parts = {};
  detail::BufferPtr rest;
  xmlNodePtr node = result->children;
  while (node) {
    const bool part = IsNamed(node, rule.namespaceUri, rule.partName);
    if (part || IsNamed(node, rule.namespaceUri, rule.dataName)) {
      if (part) {
        TakePart(node, rule, ResultPart(), parts);
      } else {
        if (!rest) rest.reset(xmlBufferCreate());
        if (!rest) scope.Fail();
        for (xmlNodePtr child = node->children; child; child = child->next) {
          Dump(rest.get(), result, child, scope);
        }
      }
      xmlNodePtr next = NextPast(node);
      xmlUnlinkNode(node);
      xmlFreeNode(node);
      node = next;
      continue;
    }
    node = node->type == XML_ELEMENT_NODE && node->children ? node->children : NextPast(node);
  }
  if (rest) parts.rest = BufferText(rest.get());
}

// A parameter's name as written: "local" or "{uri}local".
struct ExpandedName {
  bool qualified = false;
  std::string uri;
  std::string local;
};

// False for a "{" without its "}".
bool SplitExpandedName(const std::string& name, ExpandedName& parts) {
  parts = {};
  parts.local = name;
  if (name.empty() || name.front() != '{') return true;
  const std::size_t close = name.find('}');
  if (close == std::string::npos) return false;
  parts.qualified = true;
  parts.uri = name.substr(1, close - 1);
  parts.local = name.substr(close + 1);
  return true;
}

// "local" or "{uri}local", local being a name without a colon.
bool IsParameterName(const std::string& name) {
  ExpandedName parts;
  if (!SplitExpandedName(name, parts)) return false;
  const std::string& local = parts.local;
  return !local.empty() && local.find('\0') == std::string::npos &&
         xmlValidateNCName(BAD_CAST local.c_str(), 0) == 0;
}

// Hands `value` to the transformation as the string parameter `name` (an
// NCName, or a local name after "{uri}"). xsltQuoteOneUserParam alone would
// also copy the value into the transformation's dictionary, hashing all of
// it for every page; a run's list of pages is long, so the parameter is
// declared empty that way and then given its text.
bool PassStringParameter(xsltTransformContextPtr context, const std::string& name,
                         const std::string& value) {
  if (xsltQuoteOneUserParam(context, BAD_CAST name.c_str(), BAD_CAST "") != 0) return false;
  ExpandedName parts;
  if (!SplitExpandedName(name, parts)) return false;
  auto* parameter = static_cast<xsltStackElemPtr>(
      xmlHashLookup2(context->globalVars, BAD_CAST parts.local.c_str(),
                     parts.qualified ? BAD_CAST parts.uri.c_str() : nullptr));
  // Absent when a top-level variable of that name takes precedence.
  if (!parameter || !parameter->computed || !parameter->value ||
      parameter->value->type != XPATH_STRING) {
    return true;
  }
  xmlXPathObjectPtr text = xmlXPathNewString(BAD_CAST value.c_str());
  if (!text) return false;
  xmlXPathFreeObject(parameter->value);
  parameter->value = text;
  return true;
}

}  // namespace

XslProcessor::XslProcessor() : impl_(std::make_unique<Impl>()) {}

XslProcessor::~XslProcessor() = default;

void XslProcessor::Reset() {
  impl_->input = nullptr;
  impl_->output = nullptr;
}

void XslProcessor::SetInput(const XmlDocument& input) {
  impl_->input = &input;
}

void XslProcessor::SetOutput(rtl::TStream& output) {
  impl_->output = &output;
}

void XslProcessor::AddParameter(const std::string& name, const std::string& value) {
  detail::OutOfMemoryAsException([&] {
    // A converter hands the same long values for every page: checked once.
    for (const auto& parameter : impl_->parameters) {
      if (parameter.first == name && parameter.second == value) return;
    }
    if (!IsParameterName(name)) {
      throw rtl::EOleException(rtl::Format(msg::SInvalidParameterName, {name}));
    }
    if (value.find('\0') != std::string::npos || !xmlCheckUTF8(BAD_CAST value.c_str())) {
      throw rtl::EOleException(rtl::Format(msg::SInvalidParameterValue, {name}));
    }
    for (auto& parameter : impl_->parameters) {
      if (parameter.first == name) {
        parameter.second = value;
        return;
      }
    }
    impl_->parameters.emplace_back(name, value);
  });
}

void XslProcessor::SetFunctions(const std::string& namespaceUri, std::vector<std::string> names,
                                std::shared_ptr<const XslFunctions> functions) {
  impl_->functionsUri = namespaceUri;
  impl_->functionNames = std::move(names);
  impl_->functions = std::move(functions);
}

void XslProcessor::ClearParameters() {
  impl_->parameters.clear();
  SetFunctions({}, {}, nullptr);
}

void XslProcessor::SetMode(const std::string& namespaceUri, const std::string& local) {
  impl_->modeUri = local.empty() ? std::string() : namespaceUri;
  impl_->modeLocal = local;
}

bool XslProcessor::HasMode(const std::string& namespaceUri, const std::string& local) const {
  if (!impl_->compiled) return false;
  for (xsltStylesheetPtr module = impl_->compiled->style.get(); module;
       module = xsltNextImport(module)) {
    for (xsltTemplatePtr t = module->templates; t; t = t->next) {
      if (t->mode && local == reinterpret_cast<const char*>(t->mode) &&
          namespaceUri == (t->modeURI ? reinterpret_cast<const char*>(t->modeURI) : "")) {
        return true;
      }
    }
  }
  return false;
}

void XslProcessor::SetTakeOut(TakeOutRule rule) {
  impl_->takeOut = std::move(rule);
}

ResultParts& XslProcessor::TakenOut() {
  return impl_->takenOut;
}

const std::vector<std::string>& XslProcessor::DocumentsRead() const {
  return impl_->documentsRead;
}

bool XslProcessor::FunctionsCalled() const {
  return impl_->functionsCalled;
}

bool XslProcessor::TakesParameter(const std::string& name) const {
  return impl_->compiled && impl_->compiled->params.count(name) > 0;
}

namespace {

bool DocumentDeclares(xmlDocPtr doc, const std::string& uri) {
  if (!doc) return false;
  xmlNodePtr node = xmlDocGetRootElement(doc);
  while (node) {
    if (node->type == XML_ELEMENT_NODE) {
      for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next) {
        if (ns->href && uri == reinterpret_cast<const char*>(ns->href)) return true;
      }
    }
    node = node->type == XML_ELEMENT_NODE && node->children ? node->children : NextPast(node);
  }
  return false;
}

}  // namespace

bool XslProcessor::DeclaresNamespace(const std::string& uri) const {
  if (!impl_->compiled) return false;
  for (xsltStylesheetPtr module = impl_->compiled->style.get(); module;
       module = xsltNextImport(module)) {
    if (DocumentDeclares(module->doc, uri)) return true;
    for (xsltDocumentPtr included = module->docList; included; included = included->next) {
      if (DocumentDeclares(included->doc, uri)) return true;
    }
  }
  return false;
}

const std::vector<std::string>& XslProcessor::Modules() const {
  return impl_->compiled->modules;
}

void XslProcessor::Transform() {
  if (!impl_->compiled) throw rtl::EOleException(msg::SNoStylesheet);
  if (!impl_->input || !impl_->input->Handle()) throw rtl::EOleException(msg::SNoInput);
  if (!impl_->output) throw rtl::EOleException(msg::SNoOutput);
  detail::OutOfMemoryAsException([&] { TransformInput(nullptr, {}, {}, {}); });
}

void XslProcessor::TransformIntoParts(const std::string& partNamespace,
                                      const std::string& partName,
                                      const std::string& nameAttribute, ResultParts& parts) {
  if (!impl_->compiled) throw rtl::EOleException(msg::SNoStylesheet);
  if (!impl_->input || !impl_->input->Handle()) throw rtl::EOleException(msg::SNoInput);
  detail::OutOfMemoryAsException(
      [&] { TransformInput(&parts, partNamespace, partName, nameAttribute); });
}

void XslProcessor::TransformInput(ResultParts* parts, const std::string& partNamespace,
                                  const std::string& partName, const std::string& nameAttribute) {
  xsltStylesheetPtr style = impl_->compiled->style.get();
  auto source = static_cast<xmlDocPtr>(impl_->input->Handle());

  ErrorScope scope;
  impl_->documentsRead.clear();
  impl_->takenOut = {};
  detail::DocumentReads reads(impl_->documentsRead);
  xsltSecurityPrefsPtr security = detail::RestrictedSecurityPrefs();
  if (!security) scope.FailCreation(msg::SXslProcessorClass);
  // The caller's document keeps its own form (CDATA sections, attributes as
  // written) and its whitespace; the transformation sees the XPath data
  // model, on a copy whenever that differs.
  DocPtr copy;
  if (impl_->compiled->stripsSpace ||
      (!impl_->input->KnownInDataModelForm() && detail::DiffersFromDataModel(source))) {
    copy.reset(xmlCopyDoc(source, 1));
    if (!copy || !detail::ToDataModel(copy.get())) scope.Fail();
    source = copy.get();
  }
  detail::TransformCtxtPtr context(xsltNewTransformContext(style, source));
  if (!context) scope.FailCreation(msg::SXslProcessorClass);
  detail::TransformReport report(context.get());
  xsltSetTransformErrorFunc(context.get(), &report, detail::TransformReport::Receive);
  if (xsltSetCtxtSecurityPrefs(security, context.get()) != 0) scope.Fail();
  xsltSetCtxtParseOptions(context.get(), detail::kParseOptions);
  // Values go in as strings, never evaluated as expressions.
  for (const auto& [name, value] : impl_->parameters) {
    // A value for a name that the stylesheet does not declare would only be
    // copied for nothing; the run's long list of pages goes to every page.
    if (!impl_->compiled->params.count(name)) continue;
    if (!PassStringParameter(context.get(), name, value)) scope.Fail();
  }

  impl_->functionsCalled = false;
  detail::FunctionBinding binding{impl_->functions.get()};
  if (impl_->functions && !detail::RegisterFunctions(context.get(), binding, impl_->functionsUri,
                                                     impl_->functionNames)) {
    scope.Fail();
  }

  // libxslt starts in the context's mode and takes the strings into its
  // dictionary.
  if (!impl_->modeLocal.empty()) {
    context->mode = BAD_CAST impl_->modeLocal.c_str();
    context->modeURI = impl_->modeUri.empty() ? nullptr : BAD_CAST impl_->modeUri.c_str();
  }
  detail::StoppableTransformation stoppable(context.get());
  DocPtr result(xsltApplyStylesheetUser(style, source, nullptr, nullptr, nullptr, context.get()));
  impl_->functionsCalled = binding.called;
  if (stoppable.Finish()) throw rtl::EOleException(msg::STransformationStopped);
  // xsl:message terminate="yes" and the nesting limits stop; a refused
  // action or a runtime error ends in the error state.
  if (!result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED) {
    std::string failure = report.Failure();
    if (!failure.empty()) scope.Fail(failure);
    scope.Fail();
  }
  scope.ThrowIfOutOfMemory();
  if (parts) {
    SplitResult(result.get(), partNamespace, partName, nameAttribute, *parts, scope);
  } else {
    if (!impl_->takeOut.namespaceUri.empty()) {
      TakeOut(result.get(), impl_->takeOut, impl_->takenOut, scope);
    }
    WriteResult(result.get(), style, *impl_->output, scope);
  }
  scope.ThrowIfOutOfMemory();
}

}  // namespace xmlsvc
