/*
 * Checks that ContainsMsxslScript recognises a script element by its namespace and local name, at
 * the top level, nested in templates or hidden in entities. Most inputs are text that Parse turns
 * into a libxml2 tree held by a DocOwner; the empty and the very deep documents are built node by
 * node. The last test also runs a stylesheet through libxslt to show what happens without the
 * check.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>

#include "msxsl/XsltRunner.h"
#include "xmlsvc/msxsl/MsxslFunctions.h"

namespace {

using namespace xmlsvc::msxsl;

// Frees the whole tree, so raw node and namespace pointers into a document are valid only while
// its DocOwner lives.
struct DocFree {
  void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using DocOwner = std::unique_ptr<xmlDoc, DocFree>;

// Returns null for text that is not well formed. Without XML_PARSE_NOENT in the options, entity
// references stay in the tree as nodes of their own, which the entity test relies on.
DocOwner Parse(const std::string& text, int options = 0) {
  return DocOwner(
      xmlReadMemory(text.data(), static_cast<int>(text.size()), "style.xsl", nullptr,
                    options | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

// Binds the msxsl prefix, so a case body can use it undeclared or rebind it.
constexpr char kOpen[] =
    R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform")"
    R"( xmlns:msxsl="urn:schemas-microsoft-com:xslt">)";
constexpr char kClose[] = "</xsl:stylesheet>";

struct ScriptCase {
  const char* name;
  // Placed between kOpen and kClose, so it must be well formed as element content.
  const char* body;
  bool expected;
};

TEST(MsxslScriptDetection, FindsScriptAnywhere) {
  const ScriptCase cases[] = {
      {"none", R"(<xsl:template match="/"/>)", false},
      {"top level", R"(<msxsl:script language="JScript" implements-prefix="u">x</msxsl:script>)",
       true},
      {"empty top level", "<msxsl:script/>", true},
      {"inside a template", R"(<xsl:template match="/"><p><msxsl:script/></p></xsl:template>)",
       true},
      {"after other elements",
       R"(<xsl:template match="/"/><xsl:template match="a"/><msxsl:script/>)", true},
      {"other prefix", R"(<s:script xmlns:s="urn:schemas-microsoft-com:xslt"/>)", true},
      {"default namespace", R"(<script xmlns="urn:schemas-microsoft-com:xslt"/>)", true},
      {"script without namespace", "<xsl:template match='/'><script/></xsl:template>", false},
      {"script of another namespace", R"(<h:script xmlns:h="http://www.w3.org/1999/xhtml"/>)",
       false},
      {"other msxsl element", "<msxsl:assembly/>", false},
      {"name in text only", "<xsl:template match='/'>msxsl:script</xsl:template>", false},
      {"prefix bound elsewhere", R"(<msxsl:script xmlns:msxsl="urn:other"/>)", false},
  };
  for (const ScriptCase& c : cases) {
    const DocOwner doc = Parse(std::string(kOpen) + c.body + kClose);
    // Stops the test here, because a null document yields false and would let the negative cases
    // pass for the wrong reason.
    ASSERT_TRUE(doc) << c.name;
    EXPECT_EQ(ContainsMsxslScript(doc.get()), c.expected) << c.name;
  }
}

TEST(MsxslScriptDetection, NullAndEmptyDocuments) {
  EXPECT_FALSE(ContainsMsxslScript(nullptr));
  // A document without a root element.
  const DocOwner empty(xmlNewDoc(BAD_CAST "1.0"));
  EXPECT_FALSE(ContainsMsxslScript(empty.get()));
}

// The script is two levels down: the template refers to outer, which refers to inner, which holds
// the element. The kept tree has only references at that place, so the search must follow them
// into the entity's content.
TEST(MsxslScriptDetection, LooksInsideEntitiesThatAreNotExpanded) {
  const std::string text =
      R"(<!DOCTYPE xsl:stylesheet [<!ENTITY inner "<m:script xmlns:m='urn:schemas-microsoft-com:xslt'>1</m:script>">)"
      R"(<!ENTITY outer "&inner;&inner;">]>)" +
      std::string(kOpen) + "<xsl:template match='/'>&outer;&outer;</xsl:template>" + kClose;
  const DocOwner kept = Parse(text);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(ContainsMsxslScript(kept.get()));
  const DocOwner expanded = Parse(text, XML_PARSE_NOENT);
  ASSERT_TRUE(expanded);
  EXPECT_TRUE(ContainsMsxslScript(expanded.get()));
}

// A search that recurses once per level would need 200000 stack frames here. The tree is built by
// hand because the parser limits nesting depth itself.
TEST(MsxslScriptDetection, DeepDocumentDoesNotExhaustTheStack) {
  DocOwner doc(xmlNewDoc(BAD_CAST "1.0"));
  xmlNodePtr node = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "root", nullptr);
  xmlDocSetRootElement(doc.get(), node);
  for (int depth = 0; depth < 200000; ++depth) {
    node = xmlNewChild(node, nullptr, BAD_CAST "e", nullptr);
  }
  EXPECT_FALSE(ContainsMsxslScript(doc.get()));
  // After the loop, node is the innermost element, so the script sits at the very bottom and is
  // found only if the search goes all the way down.
  xmlNsPtr ns = xmlNewNs(node, BAD_CAST kNamespace, BAD_CAST "msxsl");
  xmlNewChild(node, ns, BAD_CAST "script", nullptr);
  EXPECT_TRUE(ContainsMsxslScript(doc.get()));
}

TEST(MsxslScriptDetection, LibxsltAloneWouldIgnoreTheScript) {
  // Why the check exists: libxslt compiles and runs such a stylesheet
  // silently, so refusing it is up to us.
  const std::string stylesheet = std::string(kOpen) +
                                 "<msxsl:script language='JScript'>evil()</msxsl:script>"
                                 "<xsl:output method='text'/>"
                                 "<xsl:template match='/'>ran</xsl:template>" +
                                 kClose;
  const msxsltest::TransformResult result = msxsltest::RunStylesheet(stylesheet);
  EXPECT_TRUE(result.ok) << result.errors;
  EXPECT_EQ(result.output, "ran");
  // The temporary owner lives until the end of the full expression, long enough for the call.
  EXPECT_TRUE(ContainsMsxslScript(Parse(stylesheet).get()));
}

}  // namespace
