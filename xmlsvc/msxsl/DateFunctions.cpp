// msxsl:utc, msxsl:format-date and msxsl:format-time.
#include "xmlsvc/msxsl/DatePicture.h"
#include "xmlsvc/msxsl/XPathArguments.h"
#include "xmlsvc/msxsl/XPathFunctions.h"
#include "xmlsvc/msxsl/XsdDateTime.h"

namespace xmlsvc::msxsl {

namespace {

// (value [, picture [, locale]]); a missing picture or locale is empty, which
// selects the locale's own picture and en-US.
template <class Format>
void FormatWithPicture(xmlXPathParserContextPtr ctxt, int nargs, Format format) {
  if (!CheckArity(ctxt, nargs, 1, 3)) return;
  RunGuarded(ctxt, [&] {
    auto arguments = PopStringArguments(ctxt, nargs);
    if (!arguments) return;
    arguments->resize(3);
    ReturnString(ctxt, format((*arguments)[0], (*arguments)[1], (*arguments)[2]));
  });
}

}  // namespace

void UtcFunction(xmlXPathParserContextPtr ctxt, int nargs) {
  if (!CheckArity(ctxt, nargs, 1, 1)) return;
  RunGuarded(ctxt, [&] {
    const auto arguments = PopStringArguments(ctxt, 1);
    if (!arguments) return;
    ReturnString(ctxt, ToSortableUtc((*arguments)[0]));
  });
}

void FormatDateFunction(xmlXPathParserContextPtr ctxt, int nargs) {
  FormatWithPicture(ctxt, nargs, FormatXsdDate);
}

void FormatTimeFunction(xmlXPathParserContextPtr ctxt, int nargs) {
  FormatWithPicture(ctxt, nargs, FormatXsdTime);
}

}  // namespace xmlsvc::msxsl
