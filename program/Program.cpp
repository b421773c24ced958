#include "program/Program.h"

#include <cstdio>
#include <optional>

#include "BuildConfig.h"
#include "program/CommandLine.h"
#include "program/ConversionRun.h"
#include "program/Help.h"
#include "program/Process.h"
#include "rtl/Console.h"
#include "rtl/ConsoleSafeText.h"
#include "rtl/Exceptions.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "xmlsvc/LibraryVersions.h"

namespace program {

namespace {

void WriteVersion() {
  const xmlsvc::LibraryVersions libraries = xmlsvc::RunningLibraryVersions();
  rtl::WriteConsoleLine(std::string("veltrane ") + buildconfig::kVersion);
  rtl::WriteConsoleLine("libxml2 " + libraries.libxml2);
  rtl::WriteConsoleLine("libxslt " + libraries.libxslt);
}

// --help and --version, the requests every command-line tool answers, when
// one of them stands alone. Taken by the keys' rules, such an argument is a
// source that names no folder, a run that always fails; answering it changes
// nothing that worked. Neither waits for Enter.
std::optional<int> AnswerStandardRequest(const Arguments& args) {
  if (args.size() != 1) return std::nullopt;
  if (args[0] == "--help") {
    WriteFullHelpText();
    return 0;
  }
  if (args[0] == "--version") {
    WriteVersion();
    return 0;
  }
  return std::nullopt;
}

int Convert(const Arguments& args) {
  TRunObjects objects;
  TOptions options;
  if (ParseCommandLine(args, options) == ParseOutcome::Help) {
    ShowHelp();
    return 0;
  }
  ValidateOptions(options);
  ValidateExtension(options);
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
    if (std::optional<int> answered = AnswerStandardRequest(args)) return *answered;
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
