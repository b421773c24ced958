/*
 * Derives page names from source names and stylesheet paths from the sources naming them,
 * consulting the disk only for the latter.
 */
#include "engine/OutputNaming.h"

#include "rtl/FileSystem.h"
#include "rtl/Paths.h"

namespace engine {

std::string MakeOutputFileName(const std::string& sourceFile, const std::string& extension,
                               const std::string& outputDir) {
  std::string name = rtl::ChangeFileExt(sourceFile, "." + extension);
  if (outputDir.empty()) return name;
  // Only the file name is kept, so "a/x.xml" and "b/x.xml" get one page name here.
  return rtl::IncludeTrailingDelimiter(outputDir) + rtl::NamePart(name);
}

bool IsRelativePath(const std::string& path) {
  return path.size() >= 2 && path[0] != rtl::kPathDelim && !rtl::IsDriveDelimiter(path[1]);
}

std::string ResolveSchemaPath(const std::string& sourceFile, const std::string& schema) {
  // An empty name comes back empty by this way too.
  if (!IsRelativePath(schema)) return schema;
  std::string folder = rtl::FolderPart(sourceFile);
  std::string base = rtl::GetCurrentDir();
  if (!folder.empty() && rtl::DirectoryExists(folder)) base = rtl::ExpandPath(folder, base);
  return rtl::ExpandPath(schema, base);
}

}  // namespace engine
