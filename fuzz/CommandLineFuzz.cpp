// The command-line parser: any argument list is read or refused with the
// program's own exception, and what it reads keeps to the arguments given.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "program/CommandLine.h"
#include "rtl/Exceptions.h"

namespace {

void Require(bool law, const char* what) {
  if (law) return;
  std::fprintf(stderr, "command-line law broken: %s\n", what);
  std::abort();
}

bool IsOneOf(const std::string& value, const program::Arguments& args) {
  for (const std::string& a : args) {
    if (a == value) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  program::AttachKeyDescriptions();
  return 0;
}

// Input: the arguments, separated by NUL bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  program::Arguments args;
  for (std::string_view piece : fuzzing::SplitAtNul(fuzzing::AsText(data, size))) {
    args.emplace_back(piece);
  }
  program::TOptions options;
  try {
    program::ParseCommandLine(args, options);
  } catch (const rtl::Exception&) {
    return 0;
  }
  for (const std::string* value : {&options.SourceMask, &options.SchemaFile,
                                   &options.OutputFolder, &options.OutputExt}) {
    Require(value->empty() || IsOneOf(*value, args), "every value is an argument as given");
  }
  if (!options.SourceMask.empty()) {
    Require(program::FindKey({options.SourceMask}, 1) == program::kNoKey, "the source is no key");
  }
  return 0;
}
