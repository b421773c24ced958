/*
 * Turns the argument list into a TOptions and checks the result in separate steps. Parsing touches
 * no files itself and only fills the fields; the two validators read them without changing them
 * and report a problem by throwing. Both validators ask the file system, so their answers hold
 * only for the moment of the call.
 */
#include "program/CommandLine.h"

#include <algorithm>

#include "fswalk/WalkFiles.h"
#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"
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
  // Positions count from 1, hence the `paramIndex - 1` at each direct access, and they refer to
  // the list without empty arguments: in {"a.xml", "", "b.xml"}, "b.xml" is at 2.
  for (int paramIndex = 1; paramIndex <= static_cast<int>(args.size()); ++paramIndex) {
    switch (FindKey(args, paramIndex)) {
      case kNoKey:
        // A non-empty SourceMask marks the source as already read, which works because no empty
        // argument gets here. `options` must therefore arrive with this field empty, or the first
        // source is refused as unknown.
        if (!options.SourceMask.empty()) {
          throw rtl::Exception(rtl::Format(msg::SUnknownParam, {args[paramIndex - 1]}));
        }
        options.SourceMask = args[paramIndex - 1];
        break;
      case kKeyHelp:
        return ParseOutcome::Help;
      case kKeySchema:
        // A repeated key overwrites the earlier value, unlike a second source, which throws.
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
      case kKeyUpdate:
        options.UpdateMode = true;
        break;
    }
  }
  return ParseOutcome::Run;
}

void ValidateOptions(const TOptions& options) {
  if (options.SourceMask.empty()) throw rtl::Exception(msg::SNoSourceFile);
  // An empty folder or stylesheet name means the option was not given, so it passes unchecked.
  if (!options.OutputFolder.empty() && !rtl::DirectoryExists(options.OutputFolder)) {
    throw rtl::Exception(rtl::Format(msg::SNoFolder, {options.OutputFolder}));
  }
  if (!options.SchemaFile.empty() && !rtl::IsRegularFile(options.SchemaFile)) {
    throw rtl::Exception(rtl::Format(msg::SNoFile, {options.SchemaFile}));
  }
}

void ValidateExtension(const TOptions& options) {
  const std::string& extension = options.OutputExt;
  const bool separated = std::any_of(extension.begin(), extension.end(), [](char c) {
    return rtl::IsPathDelimiter(c) || rtl::IsDriveDelimiter(c);
  });
  if (!separated) return;
  // A missing source folder and an invalid mask are reported first, as
  // without this check: the walk raises them before it lists anything, and
  // stops at the first file it finds.
  const rtl::FolderAndMask source = rtl::SplitFolderAndMask(options.SourceMask);
  // The walk's result is ignored: whether it finds a file or none, the extension is refused next.
  fswalk::WalkFiles(source.folder, source.mask, fswalk::faAnyFile,
                    [](const std::string&, const fswalk::FileDetails&) { return false; });
  throw rtl::Exception(rtl::Format(msg::SExtensionHasSeparator, {extension}));
}

}  // namespace program
