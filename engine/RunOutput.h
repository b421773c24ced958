// The files that a run writes once, beside its pages. A page's result may
// hold elements {urn:veltrane:run}part (text for a run file) and
// {urn:veltrane:run}data (anything else the stylesheet keeps for the end):
// they are taken out of the page as it is made, on the worker
// (TransformDocument), kept with the file's job as its contribution, and
// added here when the file is committed, in walk order
// (TGenerateHTML::CommitFile). At the end of the run the parts are written
// as whole files and the stylesheet makes its own files from the collected
// data (TGenerateHTML::WriteRunFiles). Owned by the converter's thread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "xmlsvc/XmlServices.h"

namespace engine {

inline constexpr char kFilesMode[] = "files";
inline constexpr char kFileMode[] = "file";
inline constexpr char kPartElement[] = "part";
inline constexpr char kDataElement[] = "data";
inline constexpr char kFileElement[] = "file";
inline constexpr char kPartNameAttribute[] = "file";
inline constexpr char kPartLinesAttribute[] = "files";
inline constexpr char kFileNameAttribute[] = "name";
inline constexpr char kFileParameter[] = "{urn:veltrane:run}file";
// An earlier run's file carries this text in its first kRunFileMarkReach
// bytes; a file without it is never replaced.
inline constexpr char kRunFileMark[] = "veltrane:run-file";
inline constexpr std::size_t kRunFileMarkReach = 4096;

// What one source gives to the run's files, taken out of its page. Kept
// whole per source, so that a run that skips a source can still add what it
// gave before.
struct RunContribution {
  bool made = false;  // the page held any part or data
  xmlsvc::ResultParts parts;
};

class RunOutput {
 public:
  // A run-wide file made of parts: the first part's head, then every
  // part's text in walk order, each source's first part for the file
  // preceded by its lead.
  struct PartFile {
    std::string head;
    std::string text;
    std::size_t lastSource = 0;  // the Add that gave the last part, from 1
    // Paging, as the first part asks: at most pageBytes bytes a file (0:
    // one file, whatever its size), each page but the last ended by `next`
    // with "{next}" for the next page's name; `starts` holds where each
    // source's texts begin in `text`, the only places a page may end.
    std::size_t pageBytes = 0;
    std::string next;
    std::vector<std::size_t> starts;
  };
  struct Page {
    std::string name;
    std::string bytes;
  };
  // What the sources converted with one stylesheet gave.
  struct Collection {
    std::string stylesheetPath;
    std::map<std::string, PartFile> parts;  // by the file's name
    std::string sources;  // <run:source page="...">rest</run:source>, in walk order
  };

  void Clear() {
    collections_.clear();
    added_ = 0;
  }
  // Adds the contribution of the source whose page is `page` (relative to
  // the run's root), converted with the stylesheet at `stylesheetPath`.
  void Add(const std::string& stylesheetPath, const std::string& page,
           const RunContribution& contribution);
  // In the order in which their stylesheets were first used.
  const std::vector<Collection>& Collections() const { return collections_; }

  // The collected document that the stylesheet's mode run:files reads:
  // <run:index extension="..."> with each source's rest under its page.
  static std::string IndexDocument(const Collection& collection, const std::string& extension);
  // The files that the part file `name` is written as: one, head and
  // text, unless it pages and is larger than its pageBytes. Then each page
  // is the head and the texts of whole sources, as many as keep it within
  // pageBytes with its `next` (at least one), and is named by PageName.
  // Depends on nothing but its arguments, so every number of workers gets
  // the same bytes.
  static std::vector<Page> Pages(const std::string& name, const PartFile& part);
  // Page `number` (from 1) of the part file `name`: the first keeps the
  // name, the others get ".number" before the extension of its last step
  // (search/abc.js, search/abc.2.js, search/abc.3.js ...).
  static std::string PageName(const std::string& name, std::size_t number);
  // The path of the run file `name` below the run's root folder `root`,
  // with the platform's separators: as the file system and the run's
  // messages name it.
  static std::string PathOf(const std::string& root, const std::string& name);
  // True for a run file's name: a relative path with '/' between folders,
  // without empty, "." or ".." steps, backslashes, colons or control
  // characters.
  static bool Nameable(const std::string& name);

 private:
  std::vector<Collection> collections_;
  std::size_t added_ = 0;
};

}  // namespace engine
