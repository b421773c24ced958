/*
 * Sorts what libxslt reports during a transformation into messages, errors and nesting limits,
 * going by the format string of each call. Receive expands the text and Take files it: the latest
 * message is remembered, errors go on to CollectGenericError, and the first recursion limit is put
 * into words. Failure later chooses the text to show from that state and the context's.
 * MarkTerminatingMessages prepares the stylesheet tree and has to run before libxslt compiles it,
 * or the instructions it adds would not be compiled.
 */
#include "xmlsvc/TransformReport.h"

#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <vector>

#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "xmlsvc/ErrorCapture.h"
#include "xmlsvc/LibraryHandles.h"

namespace xmlsvc::detail {
namespace {

std::string TemplateName(xsltTemplatePtr templ) {
  if (!templ) return "?";
  auto text = [](const xmlChar* s) { return std::string_view(reinterpret_cast<const char*>(s)); };
  // Gives, for example, {urn:x}walk for a named template in a namespace, and match="a/b" for one
  // that has only a pattern.
  if (templ->name && templ->nameURI) return rtl::Format("{%s}%s", {text(templ->nameURI), text(templ->name)});
  if (templ->name) return std::string(text(templ->name));
  if (templ->match) return rtl::Format("match=\"%s\"", {text(templ->match)});
  return "?";
}

bool IsXslt(xmlNodePtr node, const char* name) {
  return node->type == XML_ELEMENT_NODE && node->ns && xmlStrEqual(node->ns->href, XSLT_NAMESPACE) &&
         xmlStrEqual(node->name, BAD_CAST name);
}

// True when libxslt will find nothing to evaluate: it drops whitespace-only
// text from templates, and comments and instructions say nothing.
bool SaysNothing(xmlNodePtr message) {
  for (xmlNodePtr child = message->children; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) return false;
    if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) &&
        !xmlIsBlankNode(child)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void TransformReport::Receive(void* data, const char* format, ...) {
  if (!data || !format) return;
  va_list args;
  va_start(args, format);
  std::string text = FormatVa(format, args);
  va_end(args);
  static_cast<TransformReport*>(data)->Take(format, text);
}

void TransformReport::Take(std::string_view format, const std::string& text) {
  // The reason of an error also comes as a bare "%s"; only the context line before it, noted in
  // expectReason_, tells it from a message.
  if (format == "%s" && !expectReason_) {
    message_ = text;
    lastWasMessage_ = true;
    return;
  }
  // Returning here leaves lastWasMessage_ set, so the line end does not hide the message from
  // Failure.
  if (format == "\n" && lastWasMessage_) return;  // the line end after a message
  lastWasMessage_ = false;
  bool reason = expectReason_;
  // Both are forms of the context line: "%s: file %s line %d element %s\n" when the place is
  // known, "%s\n" when it is not. The expectation lasts for one call.
  expectReason_ = format.starts_with("%s: ") || format == "%s\n";
  // Only a reason is searched, so an xsl:message with the same words is not taken for a limit. The
  // template is named now, while the context still points to the one being run.
  if (reason && limit_.empty() && text.find("infinite template recursion") != std::string::npos) {
    bool variables = text.find("maxTemplateVars") != std::string::npos;
    limit_ = rtl::Format(variables ? msg::SVariableRecursion : msg::STemplateRecursion,
                         {variables ? context_->maxTemplateVars : context_->maxTemplateDepth,
                          TemplateName(context_->templ)});
  }
  // Passed as an argument because the text is already expanded and may contain percent signs.
  CollectGenericError(nullptr, "%s", text.c_str());
}

std::string TransformReport::Failure() const {
  if (!limit_.empty()) return limit_;
  // An error after the last message clears lastWasMessage_, so an earlier message is not blamed
  // for the stop.
  if (context_->state != XSLT_STATE_STOPPED || !lastWasMessage_) return std::string();
  std::string text = TrimMessage(message_);
  return text.empty() ? std::string(msg::SStylesheetTerminated)
                      : rtl::Format(msg::SStylesheetTerminatedWith, {text});
}

void MarkTerminatingMessages(xmlDocPtr stylesheet) {
  if (!stylesheet) return;
  std::vector<xmlNodePtr> pending;
  for (xmlNodePtr child = stylesheet->children; child; child = child->next) pending.push_back(child);
  // An explicit stack instead of recursion, so deeply nested stylesheets do not use up the call
  // stack.
  while (!pending.empty()) {
    xmlNodePtr node = pending.back();
    pending.pop_back();
    if (node->type != XML_ELEMENT_NODE) continue;
    if (IsXslt(node, "message") && SaysNothing(node)) {
      const XmlCharPtr terminate(xmlGetNsProp(node, BAD_CAST "terminate", nullptr));
      const bool terminates = terminate && xmlStrEqual(terminate.get(), BAD_CAST "yes");
      if (terminates) {
        xmlNodePtr empty = xmlNewDocNode(stylesheet, node->ns, BAD_CAST "value-of", nullptr);
        // Once xmlAddChild succeeds the tree owns the new node. If a step fails it is still ours
        // and is freed below, and the message stays as it was.
        if (empty && xmlNewProp(empty, BAD_CAST "select", BAD_CAST "''") && xmlAddChild(node, empty)) {
          continue;
        }
        xmlFreeNode(empty);
        continue;
      }
    }
    for (xmlNodePtr child = node->children; child; child = child->next) pending.push_back(child);
  }
}

}  // namespace xmlsvc::detail
