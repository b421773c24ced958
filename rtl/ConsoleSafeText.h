// Variable text (file names, hrefs, class names, library messages) made safe
// for a terminal before it is written: no control character of it reaches the
// console, so a name cannot move the cursor, recolour the screen or start a
// line of its own.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// `text` with every control character replaced by '?': the C0 controls
// (line breaks and tabs included), DEL, and the C1 controls U+0080..U+009F
// written as UTF-8. Everything else, bytes that are not UTF-8 among it, stays
// as it is for the console conversion to deal with.
std::string ConsoleSafeText(std::string_view text);

}  // namespace rtl
