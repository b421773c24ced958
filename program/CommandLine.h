// The option variables and how the command line fills and checks them.
#pragma once

#include <string>

#include "program/Keys.h"

namespace program {

struct TOptions {
  std::string SourceMask;
  std::string SchemaFile;
  std::string OutputFolder;
  std::string OutputExt;
  bool AddLinkFlag = false;
  bool BatchMode = false;
};

enum class ParseOutcome { Run, Help };

// Reads the arguments from left to right into `options`; the first faulty one
// throws rtl::Exception. Returns Help as soon as /h is met, leaving the
// arguments after it unread. Empty arguments are passed over as if they were
// not there, also where a key's value is expected.
ParseOutcome ParseCommandLine(const Arguments& givenArgs, TOptions& options);

// Checks the source, the output folder and the stylesheet file, in this
// order; throws rtl::Exception at the first that fails.
void ValidateOptions(const TOptions& options);

}  // namespace program
