#include "program/Help.h"

#include "program/Keys.h"
#include "rtl/Console.h"
#include "rtl/Messages.h"

namespace program {

void WriteHelpText() {
  rtl::WriteConsoleLine(msg::SHelpIntro);
  for (const TKey& key : Keys) {
    rtl::WriteConsoleLine(std::string("/") + key.Letter + " - " + key.Description);
  }
}

void ShowHelp() {
  WriteHelpText();
  rtl::WriteConsoleLine(msg::SHelpClosing);
  rtl::WaitForEnter();
}

}  // namespace program
