// The XML document and XSLT services that the converter works through: a small
// layer over libxml2, libxslt and libexslt. Every failing call throws
// rtl::EOleException carrying the libraries' own text for that call; an
// object that cannot be created throws rtl::EOleSysError, and running out of
// memory rtl::EOutOfMemory. The libraries never write to the console.
// Threads: each object is used by one thread at a time; different objects
// may be used on different threads at once (a processor shares its compiled
// stylesheet with its template, read-only).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {
class TStream;
}

namespace xmlsvc {

// One-time global initialisation of the libraries (EXSLT and the extension
// functions registered, error handlers, the entity loader and the security
// preferences installed). Safe to call more than once.
void InitializeXmlServices();

// An allocator that tells of every allocation it cannot make by calling
// NoteFailedAllocation on the thread that asked for it.
struct ReportingAllocator {
  void* (*allocate)(std::size_t size);
  void* (*reallocate)(void* block, std::size_t size);
  void (*release)(void* block);
  char* (*duplicate)(const char* text);
};

// Makes `allocator` the heap for what the libraries allocate outside the
// parse arena; otherwise that heap is the C library's, behind functions that
// count the allocations that fail. Called before InitializeXmlServices, while no
// other thread exists; the allocator must free what the C library's malloc
// gave before.
void UseReportingAllocator(const ReportingAllocator& allocator);

// Counts an allocation that failed on this thread: the XML call that runs
// on it fails with EOutOfMemory. Safe from any thread.
void NoteFailedAllocation() noexcept;

// Asks every transformation that runs now, and every one that starts later,
// to stop at its next instruction; each then fails with EOleException
// (msg::STransformationStopped). libxslt looks only between instructions:
// a single long XPath expression still runs to its end. For a run that is
// ending; safe from any thread, not from a signal handler.
void StopTransformations();
// Lets transformations run again, for a process that goes on after a
// stopped run (the tests).
void ResumeTransformations();
// A seam for tests: called on the transforming thread as each
// transformation starts, once it can be stopped.
using TransformStartHook = void (*)();
void SetTransformStartHook(TransformStartHook hook);

enum NodeType : int {
  kElementNode = 1,
  kAttributeNode = 2,
  kTextNode = 3,
  kCDataSectionNode = 4,
  kProcessingInstructionNode = 7,
  kCommentNode = 8,
  kDocumentNode = 9,
  kDocumentTypeNode = 10,
};

class XmlNamedNodeMap;

// A view of one node; it does not own the node and stays valid while the node
// belongs to its document and the document is not reloaded. An empty view
// stands for "no node".
class XmlNode {
 public:
  XmlNode() = default;
  explicit XmlNode(void* handle) : handle_(handle) {}

  explicit operator bool() const { return handle_ != nullptr; }
  bool operator==(const XmlNode& other) const { return handle_ == other.handle_; }

  XmlNode FirstChild() const;
  XmlNode NextSibling() const;
  int NodeType() const;
  // Element or attribute name, or a processing instruction's target (UTF-8).
  std::string NodeName() const;
  // Attribute value or processing-instruction data (UTF-8).
  std::string NodeValue() const;
  // The attributes of an element, in document order; empty for other nodes.
  XmlNamedNodeMap Attributes() const;

  void* Handle() const { return handle_; }

 private:
  void* handle_ = nullptr;
};

class XmlNamedNodeMap {
 public:
  XmlNamedNodeMap() = default;
  explicit XmlNamedNodeMap(void* element) : element_(element) {}
  explicit operator bool() const { return element_ != nullptr; }
  int Length() const;
  // The attribute at `index` from 0; an empty node outside the list.
  XmlNode Item(int index) const;

 private:
  void* element_ = nullptr;
};

class XmlDocument {
 public:
  // Throws EOleSysError when the document cannot be created.
  static std::unique_ptr<XmlDocument> Create();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Makes each Load build its tree in memory of this document's own, taken
  // back at once when the content is next replaced or dropped instead of
  // node by node: for a document that one thread loads again and again.
  void UseArena();

  // Loading is always synchronous; the flag is kept for callers that set it.
  void SetAsync(bool value) { async_ = value; }
  bool Async() const { return async_; }

  // Replaces the whole content with the document read from `stream` from its
  // current position. Text that does not parse (namespace errors included,
  // and bytes after the root element that are no XML) leaves the document
  // without any node, and LoadError() says why; that is not a failure of the
  // call. `path`, when given, is the file the text came from: a file path,
  // never a URL, so '#', '?' and '%' are ordinary characters in it. Relative
  // references in the document (xsl:import, document()) resolve against it,
  // and messages name it. Throws EOleException when the stream fails, and
  // when the document refers to an external entity (which is never loaded);
  // rtl::EOutOfMemory when memory runs out.
  void Load(rtl::TStream& stream, const std::string& path = std::string());

  // Why the last Load left the document without nodes, as
  // "path:line:column: reason"; empty after a load that succeeded.
  const std::string& LoadError() const;
  // The path given to the last Load.
  const std::string& Path() const;

  // Writes the document to `stream` in its own encoding (UTF-8 when it
  // declares none).
  void Save(rtl::TStream& stream) const;

  XmlNode FirstChild() const;
  XmlNode DocumentElement() const;
  // A new processing instruction that belongs to this document and is not yet
  // in its tree.
  XmlNode CreateProcessingInstruction(std::string_view target, std::string_view data);
  // Inserts `newChild` as a child of the document node right before
  // `refChild` (a child of the document node).
  void InsertBefore(XmlNode newChild, XmlNode refChild);
  // Removes a child of the document node and frees it.
  void RemoveChild(XmlNode child);

  // True when the loaded tree is known to be what XPath sees (no CDATA
  // section, no DOCTYPE), so that a transformation can read it as it is;
  // false when that is not known.
  bool KnownInDataModelForm() const;

  // The library's document (xmlDocPtr); null while nothing is loaded.
  void* Handle() const;

 private:
  XmlDocument();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool async_ = true;
};

class XslProcessor;

// A transformation's result taken apart instead of serialised (see
// XslProcessor::TransformIntoParts).
struct ResultPart {
  std::string name;  // the part element's naming attribute
  std::string head;  // its "head" attribute
  std::string lead;  // its "lead" attribute
  std::string text;  // its string value
  std::string pageBytes = {};  // its "page-bytes" attribute
  std::string next = {};  // its "next" attribute
};
struct ResultParts {
  std::vector<ResultPart> parts;
  // The other nodes, written as XML (UTF-8, no declaration).
  std::string rest;
};
// Which elements a transformation's result gives up (see
// XslProcessor::SetTakeOut).
struct TakeOutRule {
  std::string namespaceUri;  // empty: nothing is taken out
  std::string partName;
  std::string nameAttribute;
  std::string dataName;
  // A part with this attribute instead of nameAttribute holds many parts,
  // one a line (see SetTakeOut); empty: none does.
  std::string linesAttribute = {};
};

// String functions that a stylesheet may call in one namespace, as MSXML
// hands a stylesheet the methods of an object given to addObject.
class XslFunctions {
 public:
  virtual ~XslFunctions() = default;
  // Called on the transforming thread with the call's arguments as XPath
  // strings. An exception fails the transformation with its message.
  virtual std::string Call(const std::string& name,
                           const std::vector<std::string>& arguments) const = 0;
};

// A processing instruction before a document's root element.
struct PrologInstruction {
  std::string target;
  std::string data;
};

// The processing instructions before the root element of the file at
// `path`, read without building a tree and only as far as the root
// element's start. Never throws: a file that cannot be read, or does not
// read as XML up to its root, gives what was found before that.
std::vector<PrologInstruction> ReadPrologInstructions(const std::string& path);

// True when the file at `path` is a regular file that loads as a
// well-formed document (namespaces included, no external entity), read as a
// stream without building a tree. Safe from any thread.
bool IsWellFormedFile(const std::string& path);

// A compiled stylesheet.
class XslTemplate {
 public:
  static std::unique_ptr<XslTemplate> Create();
  ~XslTemplate();
  XslTemplate(const XslTemplate&) = delete;
  XslTemplate& operator=(const XslTemplate&) = delete;

  // Compiles a copy of `stylesheet`; nullptr drops the compiled stylesheet.
  // A document that is empty, did not parse (the message gives its
  // LoadError: file, line, column, reason), is no stylesheet, holds
  // msxsl:script in itself or a module, loads more than 1000 modules, or
  // compiles with errors (file, line, reason) is refused with
  // EOleException; rtl::EOutOfMemory when memory runs out. Modules and
  // documents are read only from local regular files.
  void SetStylesheet(const XmlDocument* stylesheet);

  // The files that the compiled stylesheet's xsl:import and xsl:include
  // looked for (resolved paths, found or not); empty when none is set.
  const std::vector<std::string>& Modules() const;

  // Throws EOleException when no stylesheet is set.
  std::unique_ptr<XslProcessor> CreateProcessor();

 private:
  XslTemplate();
  friend class XslProcessor;
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

class XslProcessor {
 public:
  ~XslProcessor();
  XslProcessor(const XslProcessor&) = delete;
  XslProcessor& operator=(const XslProcessor&) = delete;

  // Forgets the input and output of the last transformation; the
  // parameters stay.
  void Reset();
  void SetInput(const XmlDocument& input);
  void SetOutput(rtl::TStream& output);
  // A string for the stylesheet's top-level xsl:param `name` ("local" or
  // "{namespace-uri}local"), taken as it stands and never evaluated as an
  // expression. A name given again replaces its value. Kept for every later
  // transformation until ClearParameters. Throws EOleException for a name
  // that is no parameter name and for a value that is not UTF-8 text.
  void AddParameter(const std::string& name, const std::string& value);
  // Makes the functions `names` of `functions` callable as
  // {namespaceUri}name (and known to function-available) in every later
  // transformation, until replaced or ClearParameters; nullptr removes them.
  // `functions` is called on whichever thread transforms.
  void SetFunctions(const std::string& namespaceUri, std::vector<std::string> names,
                    std::shared_ptr<const XslFunctions> functions);
  // Forgets the parameters and the functions.
  void ClearParameters();
  // The mode that later transformations start in: {namespaceUri}local, or
  // the default mode when `local` is empty.
  void SetMode(const std::string& namespaceUri, const std::string& local);
  // True when the stylesheet or a module it imports or includes has a
  // template in the mode {namespaceUri}local.
  bool HasMode(const std::string& namespaceUri, const std::string& local) const;
  // Transforms the input into the output, serialised as the stylesheet's
  // xsl:output asks. The input is seen in the XPath data model (CDATA as
  // text, default attributes of the internal subset supplied); the input
  // document itself is not changed. The output is complete in the stream
  // when it returns. Throws EOleException on any failure, also when input or
  // output is unset; rtl::EOutOfMemory when memory runs out.
  void Transform();
  // Transforms as Transform does (no output needs to be set), but takes the
  // result apart instead of serialising it: each top-level element
  // {partNamespace}partName becomes a ResultPart named by its attribute
  // `nameAttribute`, in result order; every other top-level node goes into
  // `parts.rest` as XML.
  void TransformIntoParts(const std::string& partNamespace, const std::string& partName,
                          const std::string& nameAttribute, ResultParts& parts);
  // Elements {namespaceUri}partName and {namespaceUri}dataName anywhere in
  // the result of later transformations are taken out of it before it is
  // serialised: each part becomes a ResultPart named by its attribute
  // nameAttribute, in document order, and the children of each data
  // element go into `rest`. A part without nameAttribute only holds parts:
  // they take its head, lead, page-bytes and next where they give none.
  // A part with linesAttribute, a name with one "*", gives a ResultPart
  // for each line "key<TAB>text<LF>" of its string value: named by
  // linesAttribute with the "*" replaced by the key, holding the text and
  // its LF; the lines for one name are joined, in their order, and a line
  // without a tab gives nothing. Its attributes "key-from" and "key-to"
  // change each key as XPath's translate() would; with "key-length" N the
  // key becomes its first N characters that they keep, and with
  // "key-starts" the line also goes to the N from each later character
  // listed there that follows one not listed (each name once a line). A result without them is written as it was.
  void SetTakeOut(TakeOutRule rule);
  // What the last transformation's result gave up.
  ResultParts& TakenOut();
  // The files that document() looked for in the last transformation
  // (resolved paths, found or not, each once per document it was named in).
  const std::vector<std::string>& DocumentsRead() const;
  // Whether the last transformation called one of the functions that
  // SetFunctions gave.
  bool FunctionsCalled() const;
  // Whether the stylesheet, or one it imports, declares the top-level
  // parameter `name` ("local" or "{namespace-uri}local").
  bool TakesParameter(const std::string& name) const;
  // Whether the stylesheet, or a module it imports or includes, declares
  // the namespace `uri` anywhere.
  bool DeclaresNamespace(const std::string& uri) const;
  // The files that the stylesheet's xsl:import and xsl:include looked for.
  const std::vector<std::string>& Modules() const;

 private:
  friend class XslTemplate;
  XslProcessor();
  // Writes the result to the output, or into `parts` when given.
  void TransformInput(ResultParts* parts, const std::string& partNamespace,
                      const std::string& partName, const std::string& nameAttribute);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace xmlsvc
