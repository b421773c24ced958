#include "program/Program.h"

#include <cstdio>

#include "program/CommandLine.h"
#include "program/ConversionRun.h"
#include "program/Help.h"
#include "program/Process.h"
#include "rtl/Console.h"
#include "rtl/ConsoleSafeText.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"

namespace program {

namespace {

int Convert(const Arguments& args) {
  TRunObjects objects;
  TOptions options;
  if (ParseCommandLine(args, options) == ParseOutcome::Help) {
    ShowHelp();
    return 0;
  }
  ValidateOptions(options);
  return objects.Run(options);
}

// The message may name an argument, a file or a library's text; none of its
// control characters reaches the terminal.
void WriteFatalError(const rtl::Exception& e) {
  rtl::WriteConsoleRaw(rtl::ConsoleSafeText(e.ClassName()) + ": " +
                       rtl::ToOem(rtl::ConsoleSafeText(e.Message())) + "\n");
  rtl::WriteConsoleLine(rtl::Format(msg::SHelpHint, {std::string(1, Keys[kKeyHelp].Letter)}));
}

void ReportOnStandardError(const char* what) {
  std::fprintf(stderr, "veltrane: %s\n", rtl::ConsoleSafeText(what).c_str());
}

}  // namespace

int RunProgram(const Arguments& args) {
  IgnoreBrokenPipe();
  AttachKeyDescriptions();
  try {
    // The run objects are freed as the failure leaves Convert, before the
    // fatal-error lines are written.
    return Convert(args);
  } catch (const rtl::Exception& e) {
    try {
      WriteFatalError(e);
    } catch (const rtl::Exception& consoleFailure) {
      ReportOnStandardError(consoleFailure.Message().c_str());
    }
    return 1;
  } catch (const std::exception& e) {
    ReportOnStandardError(e.what());
    return 1;
  } catch (...) {
    ReportOnStandardError("unknown failure");
    return 1;
  }
}

}  // namespace program
