#include "program/Help.h"

#include "program/Keys.h"
#include "rtl/Console.h"
#include "rtl/Messages.h"

namespace program {

void ShowHelp() {
  rtl::WriteConsoleLine(msg::SHelpIntro);
  for (const TKey& key : Keys) {
    rtl::WriteConsoleLine(std::string("/") + key.Letter + " - " + key.Description);
  }
  rtl::WriteConsoleLine(msg::SHelpClosing);
  rtl::WaitForEnter();
}

}  // namespace program
