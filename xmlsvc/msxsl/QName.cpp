/*
 * Cuts a name into views of the caller's buffer, which must outlive the result; "a:b:c" gives "a"
 * and "b:c".
 */
#include "xmlsvc/msxsl/QName.h"

namespace xmlsvc::msxsl {

QNameParts SplitQName(std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos || colon == 0) return QNameParts{{}, name};
  return QNameParts{name.substr(0, colon), name.substr(colon + 1)};
}

}  // namespace xmlsvc::msxsl
