#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "xmlsvc/DocumentParser.h"
#include "xmlsvc/ErrorCapture.h"
#include "xmlsvc/FileUri.h"
#include "xmlsvc/LibraryHandles.h"
#include "xmlsvc/OutOfMemory.h"
#include "xmlsvc/ParseArena.h"
#include "xmlsvc/PlatformEncodings.h"
#include "xmlsvc/StreamBridge.h"
#include "xmlsvc/XmlServices.h"

namespace xmlsvc {
namespace {

// UTF-16 text that starts with neither a byte-order mark nor an XML
// declaration is taken for UTF-8 by libxml2 and does not parse; a first
// character '<' followed by a name tells the byte order.
const char* Utf16WithoutMark(const std::string& start) {
  if (start.size() < 4) return nullptr;
  if (start[0] == '<' && start[1] == '\0' && start[2] != '\0' && start[2] != '?' &&
      start[3] == '\0') {
    return "UTF-16LE";
  }
  if (start[0] == '\0' && start[1] == '<' && start[2] == '\0' && start[3] != '\0' &&
      start[3] != '?') {
    return "UTF-16BE";
  }
  return nullptr;
}

// Everything allocated in the arena must be gone before its next Reset: the
// parser context is one of this load's own, freed before the scope ends,
// and so is the library's copy of the last error; what stays is the tree
// (with the dictionary it shares).
detail::ParseOutcome ParseInArena(detail::ParseArena& arena, detail::StreamBridge& bridge,
                                  const std::string& path, const std::string& url,
                                  const char* encoding) {
  struct LastErrorReset {
    LastErrorReset() = default;
    LastErrorReset(const LastErrorReset&) = delete;
    LastErrorReset& operator=(const LastErrorReset&) = delete;
    ~LastErrorReset() { xmlResetLastError(); }
  };
  detail::ParseArena::Scope scope(arena);
  const LastErrorReset lastError;
  const detail::ParserCtxtPtr parser(xmlNewParserCtxt());
  if (!parser) detail::ThrowOutOfMemory();
  return detail::ParseDocument(parser.get(), detail::StreamBridge::Read, &bridge, path, url,
                               encoding);
}

}  // namespace

using detail::DocPtr;
using detail::ErrorScope;

struct XmlDocument::Impl {
  // Holds the tree of each load when set; declared first, so it outlives
  // the tree in it.
  std::unique_ptr<detail::ParseArena> arena;
  // One parser context serves every load of this document outside an arena.
  detail::ParserCtxtPtr parser;
  DocPtr doc;
  // Nodes made by CreateProcessingInstruction and not yet in the tree: the
  // document frees them when it drops its content.
  std::vector<xmlNodePtr> loose;
  std::string path;
  std::string loadError;
  // Set by a load whose tree is in the data model's form. What this class
  // changes later (processing instructions and comments beside the root
  // element) keeps that form.
  bool dataModelForm = false;
  // True while every node of the tree is a block of the arena: dropping the
  // tree then needs no walk over its nodes. What hangs off the document node
  // itself (dictionary, ID table, namespaces, DTD) is still freed, as it may
  // have gained heap blocks after the load.
  bool treeInArena = false;

  ~Impl() { Clear(); }

  void Clear() {
    for (xmlNodePtr node : loose) {
      if (!node->parent) xmlFreeNode(node);
    }
    loose.clear();
    if (doc && treeInArena) doc->children = doc->last = nullptr;
    treeInArena = false;
    doc.reset();
    // Whatever the last load put in the arena went with the tree and the
    // parser context it was read with.
    if (arena) arena->Reset();
    dataModelForm = false;
  }

  void Adopt(xmlNodePtr node) { std::erase(loose, node); }

  xmlDocPtr EnsureDoc() {
    if (!doc) {
      ErrorScope scope;
      doc.reset(xmlNewDoc(BAD_CAST "1.0"));
      if (!doc) scope.Fail();
    }
    return doc.get();
  }

  xmlNodePtr DocumentChild(XmlNode child) const {
    auto node = static_cast<xmlNodePtr>(child.Handle());
    if (!node) throw rtl::EOleException(msg::SNoNode);
    if (!doc || node->doc != doc.get()) throw rtl::EOleException(msg::SForeignNode);
    if (node->parent != reinterpret_cast<xmlNodePtr>(doc.get())) {
      throw rtl::EOleException(msg::SNotDocumentChild);
    }
    return node;
  }
};

std::unique_ptr<XmlDocument> XmlDocument::Create() {
  InitializeXmlServices();
  return detail::OutOfMemoryAsException([] { return std::unique_ptr<XmlDocument>(new XmlDocument()); });
}

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {
  ErrorScope scope;
  impl_->parser.reset(xmlNewParserCtxt());
  if (!impl_->parser) scope.FailCreation(msg::SXmlDocumentClass);
}

XmlDocument::~XmlDocument() = default;

void XmlDocument::Load(rtl::TStream& stream, const std::string& path) {
  detail::OutOfMemoryAsException([&] {
    impl_->Clear();
    impl_->loadError.clear();
    impl_->path = path;
    ErrorScope scope;
    detail::StreamBridge bridge(stream);
    const char* encoding = Utf16WithoutMark(bridge.Peek(4));
    bridge.ThrowIfFailed();
    // The context is reset by the read; the stream is read in the library's
    // chunks and never closed here.
    const std::string url = path.empty() ? std::string() : detail::FileUriFromPath(path);
    detail::ParseOutcome parsed;
    if (impl_->arena) {
      parsed = ParseInArena(*impl_->arena, bridge, path, url, encoding);
    } else {
      parsed = detail::ParseDocument(impl_->parser.get(), detail::StreamBridge::Read, &bridge,
                                     path, url, encoding);
    }
    bridge.ThrowIfFailed();
    scope.ThrowIfOutOfMemory();
    if (!parsed.externalEntity.empty()) {
      impl_->loadError = rtl::Format(msg::SExternalEntity, {parsed.externalEntity});
      if (!path.empty()) impl_->loadError = path + ": " + impl_->loadError;
      throw rtl::EOleException(impl_->loadError);
    }
    // A namespace error (an undeclared prefix) is not fatal to libxml2, but
    // such a document is not well-formed in the namespace sense: it loads as
    // nothing, like any other document that does not parse.
    impl_->loadError = std::move(parsed.error);
    impl_->dataModelForm = parsed.dataModelForm;
    impl_->doc = std::move(parsed.doc);
    impl_->treeInArena = impl_->doc && impl_->arena && impl_->arena->Whole();
  });
}

void XmlDocument::UseArena() {
  if (impl_->arena) return;
  impl_->Clear();
  impl_->arena = std::make_unique<detail::ParseArena>();
}

const std::string& XmlDocument::LoadError() const {
  return impl_->loadError;
}

const std::string& XmlDocument::Path() const {
  return impl_->path;
}

void XmlDocument::Save(rtl::TStream& stream) const {
  xmlDocPtr doc = impl_->doc.get();
  if (!doc) return;
  detail::OutOfMemoryAsException([&] {
    ErrorScope scope;
    // Without an explicit encoding libxml2 writes every non-ASCII character
    // as a character reference.
    const char* encoding = doc->encoding ? reinterpret_cast<const char*>(doc->encoding) : "UTF-8";
    detail::StreamBridge bridge(stream);
#if LIBXML_VERSION >= 21400
    // Saving looks encodings up in the library's own table alone; the
    // platform's come through an encoder of ours.
    detail::CharEncoderPtr encoder;
    if (xmlParseCharEncoding(encoding) != XML_CHAR_ENCODING_UTF8) {
      encoder.reset(detail::OpenEncoder(encoding));
      if (!encoder) scope.Fail(rtl::Format(msg::SUnsupportedEncoding, {std::string_view(encoding)}));
    }
    // The buffer takes over the encoder.
    xmlOutputBufferPtr buffer =
        xmlOutputBufferCreateIO(detail::StreamBridge::Write, nullptr, &bridge, encoder.get());
    if (!buffer) scope.Fail();
    encoder.release();
    int written = xmlSaveFormatFileTo(buffer, doc, encoding, 0);
    bridge.ThrowIfFailed();
    if (written < 0) scope.Fail();
#else
    detail::SaveCtxtPtr save(
        xmlSaveToIO(detail::StreamBridge::Write, nullptr, &bridge, encoding, 0));
    if (!save) scope.Fail();
    xmlSaveDoc(save.get(), doc);
    int flushed = xmlSaveFlush(save.get());
    int closed = xmlSaveClose(save.release());
    bridge.ThrowIfFailed();
    if (flushed < 0 || closed < 0) scope.Fail();
#endif
    scope.ThrowIfOutOfMemory();
  });
}

XmlNode XmlDocument::FirstChild() const {
  return impl_->doc ? XmlNode(impl_->doc->children) : XmlNode();
}

XmlNode XmlDocument::DocumentElement() const {
  return impl_->doc ? XmlNode(xmlDocGetRootElement(impl_->doc.get())) : XmlNode();
}

XmlNode XmlDocument::CreateProcessingInstruction(std::string_view target, std::string_view data) {
  std::string name(target);
  std::string text(data);
  auto lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  if (name.empty() || name.find('\0') != std::string::npos || lower == "xml" ||
      xmlValidateNCName(BAD_CAST name.c_str(), 0) != 0) {
    throw rtl::EOleException(rtl::Format(msg::SInvalidPiTarget, {name}));
  }
  if (text.find('\0') != std::string::npos || text.find("?>") != std::string::npos ||
      !xmlCheckUTF8(BAD_CAST text.c_str())) {
    throw rtl::EOleException(msg::SInvalidPiData);
  }
  xmlDocPtr doc = impl_->EnsureDoc();
  ErrorScope scope;
  xmlNodePtr node = xmlNewDocPI(doc, BAD_CAST name.c_str(), BAD_CAST text.c_str());
  if (!node) scope.Fail();
  impl_->loose.push_back(node);
  return XmlNode(node);
}

void XmlDocument::InsertBefore(XmlNode newChild, XmlNode refChild) {
  auto node = static_cast<xmlNodePtr>(newChild.Handle());
  if (!node) throw rtl::EOleException(msg::SNoNode);
  if (!impl_->doc || node->doc != impl_->doc.get()) {
    throw rtl::EOleException(msg::SForeignNode);
  }
  // Text and elements would need merging or a second root; only these two
  // kinds can stand beside the root element.
  if (node->type != XML_PI_NODE && node->type != XML_COMMENT_NODE) {
    throw rtl::EOleException(msg::SUnsupportedDocumentChild);
  }
  xmlNodePtr ref = refChild ? impl_->DocumentChild(refChild) : nullptr;
  if (ref == node) return;
  ErrorScope scope;
  impl_->treeInArena = false;
  xmlUnlinkNode(node);
  xmlNodePtr added = ref ? xmlAddPrevSibling(ref, node)
                         : xmlAddChild(reinterpret_cast<xmlNodePtr>(impl_->doc.get()), node);
  if (!added) {
    // Out of the tree now: the document frees it with its content.
    if (std::find(impl_->loose.begin(), impl_->loose.end(), node) == impl_->loose.end()) {
      impl_->loose.push_back(node);
    }
    scope.Fail();
  }
  impl_->Adopt(node);
}

void XmlDocument::RemoveChild(XmlNode child) {
  xmlNodePtr node = impl_->DocumentChild(child);
  xmlUnlinkNode(node);
  xmlFreeNode(node);
}

bool XmlDocument::KnownInDataModelForm() const {
  return impl_->doc && impl_->dataModelForm;
}

void* XmlDocument::Handle() const {
  return impl_->doc.get();
}

}  // namespace xmlsvc
