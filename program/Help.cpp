/*
 * Writes the help texts from the message catalogue and the front of the key table.
 * AttachKeyDescriptions must have run before, or the keys are listed with empty descriptions.
 */
#include "program/Help.h"

#include "program/Keys.h"
#include "rtl/Console.h"
#include "rtl/Messages.h"

namespace program {

namespace {

// `count` is not checked here and must not exceed Keys.size().
void WriteKeyLines(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    rtl::WriteConsoleLine(std::string("/") + Keys[i].Letter + " - " + Keys[i].Description);
  }
}

}  // namespace

void WriteHelpText() {
  rtl::WriteConsoleLine(msg::SHelpIntro);
  WriteKeyLines(kHelpScreenKeyCount);
}

void WriteFullHelpText() {
  rtl::WriteConsoleLine(msg::SHelpIntro);
  WriteKeyLines(Keys.size());
  rtl::WriteConsoleLine(msg::SHelpDetails);
}

void ShowHelp() {
  WriteHelpText();
  rtl::WriteConsoleLine(msg::SHelpClosing);
  rtl::WaitForEnter();
}

}  // namespace program
