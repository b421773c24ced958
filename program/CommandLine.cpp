#include "program/CommandLine.h"

#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/SafeFiles.h"

namespace program {

namespace {

// An empty argument ("" standing alone, an empty variable in a script) is no
// argument at all, wherever it stands.
Arguments WithoutEmptyArguments(const Arguments& args) {
  Arguments present;
  present.reserve(args.size());
  for (const std::string& arg : args) {
    if (!arg.empty()) present.push_back(arg);
  }
  return present;
}

}  // namespace

ParseOutcome ParseCommandLine(const Arguments& givenArgs, TOptions& options) {
  const Arguments args = WithoutEmptyArguments(givenArgs);
  for (int paramIndex = 1; paramIndex <= static_cast<int>(args.size()); ++paramIndex) {
    switch (FindKey(args, paramIndex)) {
      case kNoKey:
        if (!options.SourceMask.empty()) {
          throw rtl::Exception(rtl::Format(msg::SUnknownParam, {args[paramIndex - 1]}));
        }
        options.SourceMask = args[paramIndex - 1];
        break;
      case kKeyHelp:
        return ParseOutcome::Help;
      case kKeySchema:
        options.SchemaFile = GetKeyValue(args, paramIndex);
        break;
      case kKeyOutput:
        options.OutputFolder = GetKeyValue(args, paramIndex);
        break;
      case kKeyExtension:
        options.OutputExt = GetKeyValue(args, paramIndex);
        break;
      case kKeyAddLink:
        options.AddLinkFlag = true;
        break;
      case kKeyBatch:
        options.BatchMode = true;
        break;
      case kKeyStrict:
        options.StrictMode = true;
        break;
    }
  }
  return ParseOutcome::Run;
}

void ValidateOptions(const TOptions& options) {
  if (options.SourceMask.empty()) throw rtl::Exception(msg::SNoSourceFile);
  if (!options.OutputFolder.empty() && !rtl::DirectoryExists(options.OutputFolder)) {
    throw rtl::Exception(rtl::Format(msg::SNoFolder, {options.OutputFolder}));
  }
  if (!options.SchemaFile.empty() && !rtl::IsRegularFile(options.SchemaFile)) {
    throw rtl::Exception(rtl::Format(msg::SNoFile, {options.SchemaFile}));
  }
}

}  // namespace program
