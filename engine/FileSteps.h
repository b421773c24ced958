// The steps of converting one file, shared by the converter's own methods
// and by the per-file job: whichever thread runs them, they run this code.
#pragma once

#include <string>
#include <vector>

namespace rtl {
class TStream;
}
namespace xmlsvc {
class XmlDocument;
}

namespace engine {

class RunPages;
class StylesheetCache;
struct RunContribution;

// Parses `text` into `doc` and gives the href of its stylesheet link (empty
// when it has none). `baseUrl` is where relative references in it resolve.
void LoadSource(xmlsvc::XmlDocument& doc, rtl::TStream& text, const std::string& baseUrl,
                std::string& href);
// Reads the file `fileName` and parses it as LoadSource does; gives back the
// file's text.
std::string LoadSourceFile(xmlsvc::XmlDocument& doc, const std::string& fileName,
                           std::string& href);

// Writes the transformation of `doc` by the stylesheet `schema` (as the
// file names it; `stylesheetPath` is where it was resolved) into `out`. With
// `addLink` the document's link is set to `schema` first. `pages`, when
// given, hands the run's pages to the stylesheet for the page `pageName`;
// otherwise the stylesheet gets no parameters. `documentsRead`, when given,
// receives the files that the transformation's document() looked for, and
// `usesPageList` whether it took the page list or called the run's
// functions. `contribution`, when given with `pages`, receives what the page
// gives to the run's files (see RunOutput.h), taken out of the page.
void TransformDocument(StylesheetCache& stylesheets, xmlsvc::XmlDocument& doc,
                       const std::string& schema, const std::string& stylesheetPath, bool addLink,
                       const RunPages* pages, const std::string& pageName, rtl::TStream& out,
                       std::vector<std::string>* documentsRead = nullptr,
                       bool* usesPageList = nullptr,
                       RunContribution* contribution = nullptr);

}  // namespace engine
