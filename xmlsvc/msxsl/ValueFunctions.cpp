// msxsl:number and msxsl:string-compare.
#include "xmlsvc/msxsl/StringCompare.h"
#include "xmlsvc/msxsl/XPathArguments.h"
#include "xmlsvc/msxsl/XPathFunctions.h"
#include "xmlsvc/msxsl/XsdNumber.h"

namespace xmlsvc::msxsl {

// When popping fails, the error is already set in `ctxt`, so the body returns without pushing a
// result.
void NumberFunction(xmlXPathParserContextPtr ctxt, int nargs) {
  if (!CheckArity(ctxt, nargs, 1, 1)) return;
  RunGuarded(ctxt, [&] {
    const auto arguments = PopStringArguments(ctxt, 1);
    if (!arguments) return;
    ReturnNumber(ctxt, ParseXsdNumber((*arguments)[0]));
  });
}

// string-compare(a, b [, lang [, options]]); the language does not change
// the order.
void StringCompareFunction(xmlXPathParserContextPtr ctxt, int nargs) {
  // Checked before popping, since `nargs` then decides how many values are taken off the stack.
  if (!CheckArity(ctxt, nargs, 2, 4)) return;
  RunGuarded(ctxt, [&] {
    const auto arguments = PopStringArguments(ctxt, nargs);
    if (!arguments) return;
    // The view points into `arguments`, which lives until the comparison is done. With two or
    // three arguments the options are empty, so strings differing only in case do not compare
    // equal.
    const std::string_view options = nargs == 4 ? std::string_view((*arguments)[3]) : "";
    ReturnNumber(ctxt, CompareStrings((*arguments)[0], (*arguments)[1], options));
  });
}

}  // namespace xmlsvc::msxsl
