// The compiled stylesheet that a converter or a worker keeps between files,
// reloaded only when a file needs another one. Owned by one thread.
#pragma once

#include <memory>
#include <string>

namespace xmlsvc {
class XmlDocument;
class XslTemplate;
class XslProcessor;
}  // namespace xmlsvc

namespace engine {

class StylesheetCache {
 public:
  StylesheetCache();
  ~StylesheetCache();
  StylesheetCache(const StylesheetCache&) = delete;
  StylesheetCache& operator=(const StylesheetCache&) = delete;

  // The processor of the stylesheet at `path` (resolved): the one held when
  // it is that path, else loaded and compiled. Only a regular file is read;
  // anything else counts as missing.
  xmlsvc::XslProcessor& Get(const std::string& path);
  // Loads and compiles the stylesheet at `path`, replacing the one held.
  void Load(const std::string& path);
  // Releases the stylesheet held.
  void Clear();

  // The path of the stylesheet held; empty when none is.
  const std::string& LoadedPath() const { return loadedPath_; }
  // How many times a stylesheet was loaded and compiled.
  int LoadCount() const { return loadCount_; }

 private:
  std::string loadedPath_;
  std::unique_ptr<xmlsvc::XmlDocument> document_;
  std::unique_ptr<xmlsvc::XslTemplate> template_;
  std::unique_ptr<xmlsvc::XslProcessor> processor_;
  int loadCount_ = 0;
};

}  // namespace engine
