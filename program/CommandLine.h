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
  // Exit code 2 when any file failed.
  bool StrictMode = false;
  // Convert only the files whose inputs changed since the last update run.
  bool UpdateMode = false;
};

enum class ParseOutcome { Run, Help };

// Reads the arguments from left to right into `options`; the first faulty one
// throws rtl::Exception. Returns Help as soon as /h is met, leaving the
// arguments after it unread. Empty arguments are passed over as if they were
// not there, also where a key's value is expected.
ParseOutcome ParseCommandLine(const Arguments& givenArgs, TOptions& options);

// Checks the source, the output folder and the stylesheet file, in this
// order; throws rtl::Exception at the first that fails. A stylesheet that is
// no regular file (a device, a FIFO, a folder) counts as missing, as it does
// everywhere else in a run.
void ValidateOptions(const TOptions& options);

// Refuses an extension that holds a path separator (on Windows also ':'),
// which would put pages outside the folder of their sources: throws
// rtl::Exception, after the failures that the run itself would meet first
// (a missing source folder, an invalid mask).
void ValidateExtension(const TOptions& options);

}  // namespace program
