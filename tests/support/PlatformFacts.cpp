/*
 * Turns text that the tests write with '/' and '\n' into the form expected on the running
 * platform, replacing characters as kPlatform says.
 */
#include "support/PlatformFacts.h"

#include "rtl/Console.h"

namespace testsupport {

std::string Native(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '/') c = kPlatform.separator;
  }
  return out;
}

std::string Console(std::string_view text) {
  // Converted first, so the platform's line ends are added to bytes already in the console's
  // character set.
  const std::string converted = rtl::ToOem(text);
  std::string out;
  for (char c : converted) {
    if (c == '\n') {
      out += kPlatform.consoleLineEnd;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Transcript(std::string_view text) {
  return Console(Native(text));
}

}  // namespace testsupport
