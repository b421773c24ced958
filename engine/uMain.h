// The converter: one object that holds the settings of a conversion run, the
// XML objects it works with, the counters of the run and the two events
// through which it reports each file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {
class TStream;
}
namespace fswalk {
class FileDetails;
}
namespace xmlsvc {
class XmlDocument;
}

namespace engine {

class TGenerateHTML;
struct ConverterState;

// What an update run found, for the console.
struct UpdateOutcome {
  std::string fullRunReason;  // why every file was converted; empty when the state was used
  std::string notSaved;       // why the state could not be saved; empty when it was
  std::vector<std::string> removed;  // pages of vanished sources, then run files no longer made
  int upToDate = 0;                  // files left as they were
};
struct FileJob;
struct RunFilesPlan;
struct RunSettings;
class RunPages;

// Reports a converted file; DestFile is empty when no output was written.
// Continue arrives true; false ends the walk after this file.
using TFileProcessedEvent = std::function<void(TGenerateHTML& Sender, const std::string& SourceFile,
                                               const std::string& DestFile, bool& Continue)>;
// Reports a file that failed. Continue arrives false; true lets the walk go on.
using TFileErrorEvent =
    std::function<void(TGenerateHTML& Sender, const std::string& FileName,
                       const std::string& ClassName, const std::string& Message, bool& Continue)>;

// Reports something about the run that is no file's result: a run-wide
// file that was not written, with the reason.
using TNoticeEvent = std::function<void(TGenerateHTML& Sender, const std::string& Message)>;

class TGenerateHTML {
 public:
  TGenerateHTML();
  virtual ~TGenerateHTML();
  TGenerateHTML(const TGenerateHTML&) = delete;
  TGenerateHTML& operator=(const TGenerateHTML&) = delete;

  // Converts every file that `Source` (a folder and a file-name mask) names,
  // in the folder and every folder below it.
  void Execute(const std::string& Source, const std::string& Schema,
               const std::string& OutputFolder, const std::string& Extension, bool AddLink);
  // Walker callbacks of the counting and the converting pass.
  bool CountFile(const std::string& FileName, const fswalk::FileDetails& Details);
  bool ProcessFile(const std::string& FileName, const fswalk::FileDetails& Details);

  // The source document, created on first use and reused for every file.
  void CreateDocument(std::unique_ptr<xmlsvc::XmlDocument>& Doc);
  xmlsvc::XmlDocument& GetDocument();
  // Loads the document and takes its stylesheet link into Schema. `BaseUrl`
  // is where relative references in it resolve.
  void LoadFromStream(rtl::TStream& Stream, const std::string& BaseUrl = std::string());
  // Writes the document, with its stylesheet link set to Schema when AddLink
  // is on.
  void SaveToStream(rtl::TStream& Stream);
  // An empty name selects SourceFile.
  void LoadFromFile(const std::string& FileName = std::string());
  void SaveToFile(const std::string& FileName = std::string());

  // The stylesheet cache and the transformation.
  void ClearStylesheet();
  void LoadStylesheet(const std::string& Path);
  void TransformToFile(const std::string& FileName, std::string& DestFile);
  void TransformToStream(rtl::TStream& Stream);

  // Change notification.
  void BeginUpdate();
  void EndUpdate();
  virtual void Changed();
  virtual void DoChange();

  void SetSchema(std::string_view Value);
  void SetOutputDir(std::string_view Value);
  void SetSourceFile(std::string_view Value);
  void SetExtension(std::string_view Value);
  void SetAddLink(bool Value);

  virtual void DoFileProcessed(const std::string& SourceFile, const std::string& DestFile,
                               bool& Continue);
  virtual void DoError(const std::string& FileName, const std::string& ClassName,
                       const std::string& Message, bool& Continue);

  const std::string& Schema() const { return FSchema; }
  const std::string& OutputDir() const { return FOutputDir; }
  bool AddLink() const { return FAddLink; }
  const std::string& SourceFile() const { return FSourceFile; }
  const std::string& Extension() const { return FExtension; }
  const std::string& SchemaOverride() const { return FSchemaOverride; }
  const std::string& LoadedSchema() const;
  int FileCount() const { return FFileCount; }
  int ProcessedCount() const { return FProcessedCount; }
  int ErrorCount() const { return FErrorCount; }
  int SuccessCount() const { return FSuccessCount; }
  int UpdateCount() const { return FUpdateCount; }
  bool ChangePending() const { return FChangePending; }
  // Files converted at once: 1 (the default) for one after the other on the
  // calling thread, 0 for one per processor. Never more than the files.
  void SetWorkerCount(int count);
  // How many times a stylesheet was loaded and compiled.
  int StylesheetLoadCount() const;
  // With `on`, Execute converts only the files of which something that the
  // last update run into the same output location read has changed, and
  // keeps there the record of what each page was made from. `build` names
  // the program and the libraries it runs on: a record made by another
  // build is not trusted.
  void SetUpdate(bool on, std::string build);
  const UpdateOutcome& LastUpdate() const;

  virtual void DoNotice(const std::string& Message);

  TFileProcessedEvent OnFileProcessed;
  TFileErrorEvent OnError;
  TNoticeEvent OnNotice;

 private:
  bool FChangePending = false;
  std::int32_t FUpdateCount = 0;
  std::string FSchema;
  std::string FOutputDir;
  bool FAddLink = false;
  std::string FSourceFile;
  std::string FExtension;
  std::unique_ptr<xmlsvc::XmlDocument> FDocument;
  std::string FSchemaOverride;
  std::int32_t FFileCount = 0;
  std::int32_t FProcessedCount = 0;
  std::int32_t FErrorCount = 0;
  std::int32_t FSuccessCount = 0;
  // The stylesheet cache (the compiled stylesheet and the path it was
  // loaded from), the run's settings and state, and the converter's step.
  std::unique_ptr<ConverterState> state_;

  // The converting pass over the counted files: prepared and committed one
  // by one on the calling thread, or prepared on workers and committed here
  // in walk order.
  void ConvertAll();
  // The settings that the converter's fields give, with `pages` for the
  // stylesheets (null: no run parameters).
  RunSettings SettingsFromFields(const RunPages* pages) const;
  // Takes one prepared file through the ordered steps of ProcessFile:
  // settings and events, the link write-back, the page.
  bool CommitFile(FileJob& job);
  // Runs `steps` on the file `FileName` and reports it: the processed event
  // with the page that `steps` named, or the error event with what they
  // raised. Returns whether the run goes on.
  bool ReportFile(const std::string& FileName,
                  const std::function<void(std::string& destFile)>& steps);
  // Makes `change` to the current file's settings as one update.
  void Updating(const std::function<void()>& change);
  // Writes the page `name` of the current file through `fill`, unless it
  // would replace a file that the run reads (`stylesheet` gives the path of
  // the file's stylesheet, resolved, and `modules` those of its modules) or
  // a page that it wrote.
  void WritePage(const std::string& name, const std::string& stylesheet,
                 const std::vector<std::string>& modules,
                 const std::function<void(rtl::TStream&)>& fill);
  // Reads the state of an update run, before the page list is made, so
  // that the list leaves out the same sources as a full run without
  // reading those that loaded before and have not changed. Then
  // StartUpdate removes the pages of vanished sources and counts the files
  // that are up to date; `folder` and `mask` are the walk's.
  void LoadUpdate(const std::string& folder, const std::string& mask);
  void StartUpdate(const std::string& folder, const std::string& mask);
  // The sources whose pages the run lists for its stylesheets: when the
  // run's stylesheet takes the list, those that load and whose page would
  // not replace a file the run reads; otherwise all of them.
  std::vector<std::string> ListedSources();
  // Compiles the stylesheets of the run (the /t one, or those that the
  // sources' prologs link) before the first page, so that no page replaces
  // one of them or of their modules.
  void ProtectRunStylesheets();
  // Writes the files that the sources' contributions make, once the pages
  // are written; with `plan`, only what it asks, telling it what was
  // written. False when the run ended early and wrote none.
  bool WriteRunFiles(RunFilesPlan* plan = nullptr);
  // Writes `content` as the run file `name` (relative to the run's root),
  // only where no file is, or an earlier run's, and only when it differs.
  // True when the file holds `content` afterwards.
  bool WriteRunFile(const std::string& name, const std::string& content);
  // Writes `content` as the whole of `name`: a new file is created, an
  // existing one rewritten keeping its identity.
  void WriteWhole(const std::string& name, const std::string& content);

  // Stores `value` in `field` and notes the change when they differ.
  template <class T>
  void Store(T& field, T value);
};

}  // namespace engine
