#include "xmlsvc/msxsl/MsxslFunctions.h"

namespace xmlsvc::msxsl {

void RegisterMsxslFunctions() {}

bool ContainsMsxslScript(const void*) { return false; }

}  // namespace xmlsvc::msxsl
