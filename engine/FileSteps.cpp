/*
 * Loading parses a source and yields its link's href; the transformation then takes that same
 * document and a processor from the stylesheet cache. The cache can hand out one processor for
 * many pages, so parameters, input, output and take-out rule are set anew before each
 * transformation. What the page used and gave is asked of the processor only afterwards.
 */
#include "engine/FileSteps.h"

#include "engine/RunOutput.h"
#include "engine/RunPages.h"
#include "engine/SourceText.h"
#include "engine/StylesheetCache.h"
#include "engine/StylesheetLink.h"
#include "rtl/Exceptions.h"
#include "rtl/Messages.h"
#include "rtl/Streams.h"
#include "xmlsvc/XmlServices.h"

namespace engine {

void LoadSource(xmlsvc::XmlDocument& doc, rtl::TStream& text, const std::string& baseUrl,
                std::string& href) {
  doc.Load(text, baseUrl);
  xmlsvc::XmlNode unusedNode;
  FindStylesheetLink(doc, href, unusedNode);
}

std::string LoadSourceFile(xmlsvc::XmlDocument& doc, const std::string& fileName,
                           std::string& href) {
  // The file is held only while it is read.
  rtl::TMemoryStream text(ReadSourceText(fileName));
  LoadSource(doc, text, fileName, href);
  // Taken only after the parse, which reads from this stream.
  return text.TakeData();
}

void TransformDocument(StylesheetCache& stylesheets, xmlsvc::XmlDocument& doc,
                       const std::string& schema, const std::string& stylesheetPath, bool addLink,
                       const RunPages* pages, const std::string& pageName, rtl::TStream& out,
                       std::vector<std::string>* documentsRead, bool* usesPageList,
                       RunContribution* contribution) {
  if (schema.empty()) throw rtl::Exception(msg::SNoSchema);
  // Done before the document becomes the input, so that the stylesheet sees the new link.
  if (addLink) SetStylesheetLink(doc, schema);
  xmlsvc::XslProcessor& processor = stylesheets.Get(stylesheetPath);
  processor.Reset();
  if (pages) {
    pages->Pass(processor, pageName);
  } else {
    processor.ClearParameters();
  }
  processor.SetInput(doc);
  processor.SetOutput(out);
  // Otherwise an empty rule is set, so that none from an earlier page stays in force.
  const bool collect = pages && contribution;
  processor.SetTakeOut(collect ? xmlsvc::TakeOutRule{kRunNamespace, kPartElement, kPartNameAttribute,
                                                     kDataElement, kPartLinesAttribute}
                               : xmlsvc::TakeOutRule{});
  processor.Transform();
  if (documentsRead) *documentsRead = processor.DocumentsRead();
  // Without `pages` this is false, whatever the stylesheet declares.
  if (usesPageList) {
    *usesPageList =
        pages && (processor.FunctionsCalled() || processor.TakesParameter(kPagesParameter));
  }
  if (collect) {
    contribution->parts = std::move(processor.TakenOut());
    // Either one is enough: no parts but a non-empty rest still counts as made.
    contribution->made = !contribution->parts.parts.empty() || !contribution->parts.rest.empty();
  }
}

}  // namespace engine
