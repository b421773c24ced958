// Variable text (file names, hrefs, class names, library messages) made safe
// for a terminal before it is written: no control character of it reaches the
// console, so a name cannot move the cursor, recolour the screen, start a
// line of its own or show its characters in another order.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// `text` with every control character replaced by '?': the C0 controls
// (line breaks and tabs included), DEL, the C1 controls U+0080..U+009F
// written as UTF-8, each byte that is not part of well-formed UTF-8, and the
// bidirectional controls U+202A..U+202E and U+2066..U+2069. Everything else
// stays as it is for the console conversion to deal with.
std::string ConsoleSafeText(std::string_view text);

}  // namespace rtl
