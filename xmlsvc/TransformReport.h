// What a transformation said while it ran, sorted into what its failure
// should show. libxslt sends xsl:message output and its runtime errors down
// the same channel: an error comes as a context line ("runtime error: file
// ... line ...") followed by its reason, a message as text on its own.
// Messages never join the failure text; only the one that ended the
// transformation is shown, and a nesting limit is described in one line.
#pragma once

#include <libxslt/xsltInternals.h>

#include <string>

namespace xmlsvc::detail {

class TransformReport {
 public:
  explicit TransformReport(xsltTransformContextPtr context) : context_(context) {}

  // The channel handler; `data` is the TransformReport.
  static void Receive(void* data, const char* format, ...);

  // The failure text for a transformation that stopped or failed, or empty
  // when the libraries' own messages tell it best.
  std::string Failure() const;

 private:
  void Take(std::string_view format, const std::string& text);

  xsltTransformContextPtr context_;
  bool expectReason_ = false;
  bool lastWasMessage_ = false;
  std::string message_;
  std::string limit_;
};

// Gives each xsl:message terminate="yes" without content an instruction
// that yields the empty string, so that every terminating message reports
// itself and no earlier message is taken for it.
void MarkTerminatingMessages(xmlDocPtr stylesheet);

}  // namespace xmlsvc::detail
