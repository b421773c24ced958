// Runs small stylesheets through libxslt directly, for the tests of the
// extension functions.
#pragma once

#include <string>
#include <string_view>

namespace msxsltest {

struct TransformResult {
  bool ok = false;
  std::string output;
  // What the libraries reported while compiling and transforming.
  std::string errors;
};

// Compiles `stylesheet` and applies it to `input`. The extension functions
// are registered first.
TransformResult RunStylesheet(std::string_view stylesheet, std::string_view input = "<doc/>");

// A stylesheet with text output whose root template is `body`; the prefixes
// msxsl and ms are both bound to the extension namespace.
std::string TextStylesheet(std::string_view body);

// The string value of `expression` evaluated at `contextPath` (an XPath from
// the root of `input`). Fails the calling test when the transformation fails.
std::string Evaluate(std::string_view expression, std::string_view input = "<doc/>",
                     std::string_view contextPath = "/");

}  // namespace msxsltest
