// Where the output of a conversion goes and where its stylesheet is found.
#pragma once

#include <string>

namespace engine {

// The source file's name with its extension changed to "." + `extension`,
// moved into `outputDir` when that is not empty.
std::string MakeOutputFileName(const std::string& sourceFile, const std::string& extension,
                               const std::string& outputDir);

// True when `path` has at least two characters, does not start with the
// platform's separator and has no drive letter ("C:"). A one-character name
// counts as not relative and is used as it stands.
bool IsRelativePath(const std::string& path);

// The path under which the stylesheet `schema`, named by `sourceFile`, is
// looked for: a relative one is taken against the source file's folder (or
// the current directory when that folder is empty or does not exist).
std::string ResolveSchemaPath(const std::string& sourceFile, const std::string& schema);

}  // namespace engine
