// A source file's own text: read in one piece, and edited so that writing a
// stylesheet link into it changes nothing else.
#pragma once

#include <string>

#include "xmlsvc/XmlServices.h"

namespace engine {

// Reads the whole file, a regular file under a shared lock. Throws
// rtl::EFOpenError.
std::string ReadSourceText(const std::string& fileName);

// Sets the stylesheet link of `doc`, loaded from `loadedText`, to `href` and
// gives the text of the file with the same change: only the link line
// differs where the text allows it, else the document written out in full.
std::string LinkedSourceText(xmlsvc::XmlDocument& doc, const std::string& loadedText,
                             const std::string& href);

}  // namespace engine
