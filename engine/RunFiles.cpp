// The files that a run writes once, after its pages: the parts that the
// sources gave, and the files that the stylesheet makes from the rest.
#include <new>
#include <set>

#include "engine/ConverterState.h"
#include "engine/SourceText.h"
#include "engine/UpdateRun.h"
#include "engine/uMain.h"
#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"
#include "rtl/Format.h"
#include "rtl/Messages.h"
#include "rtl/Paths.h"
#include "rtl/SafeFiles.h"
#include "rtl/Streams.h"
#include "xmlsvc/XmlServices.h"

namespace engine {

namespace {

// The file at `path` when it is a regular file, else nothing.
bool ReadExisting(const std::string& path, std::string& text) {
  if (!rtl::IsRegularFile(path)) return false;
  text = ReadSourceText(path);
  return true;
}

// Made by a run: the mark near the start.
bool CarriesRunMark(const std::string& text) {
  return text.substr(0, kRunFileMarkReach).find(kRunFileMark) != std::string::npos;
}

}  // namespace

bool TGenerateHTML::WriteRunFiles(RunFilesPlan* plan) {
  ConverterState& state = *state_;
  // A run that ended early would list only part of its sources: the
  // earlier run's files stay. An update run's plan names the files to make
  // again, their contributions collected.
  if (FProcessedCount != FFileCount) return false;
  const std::string& extension = state.pages.Extension();
  std::set<std::string> written;
  if (plan) written = plan->standing;
  const auto write = [&](const std::string& name, const std::string& part,
                         const std::function<std::string()>& make) {
    if (!written.insert(name).second) return;
    // Messages name the file as the run's pages are named.
    const std::string shown = RunOutput::PathOf(state.pages.RootFolder(), name);
    bool ours = false;
    try {
      if (!RunOutput::Nameable(name)) throw rtl::Exception(rtl::Format(msg::SRunFileBadName, {name}));
      ours = WriteRunFile(name, make());
    } catch (const rtl::Exception& e) {
      DoNotice(rtl::Format(msg::SRunFileFailed, {shown, e.Message()}));
    } catch (const std::bad_alloc&) {
      DoNotice(rtl::Format(msg::SRunFileFailed, {shown, std::string(msg::SOutOfMemory)}));
    }
    if (plan) plan->written.push_back({name, shown, part, !part.empty(), ours});
  };
  for (const RunOutput::Collection& collection : state.output.Collections()) {
    for (const auto& entry : collection.parts) {
      for (RunOutput::Page& page : RunOutput::Pages(entry.first, entry.second)) {
        write(page.name, entry.first, [&page] { return std::move(page.bytes); });
      }
    }
    // The stylesheet's own files, made from what every source gave.
    std::vector<std::string> names;
    std::unique_ptr<xmlsvc::XmlDocument> index;
    if (plan && !plan->modes) continue;
    try {
      xmlsvc::XslProcessor& processor = state.stylesheets.Get(collection.stylesheetPath);
      if (!processor.HasMode(kRunNamespace, kFilesMode)) continue;
      index = xmlsvc::XmlDocument::Create();
      rtl::TMemoryStream text(RunOutput::IndexDocument(collection, extension));
      index->Load(text, collection.stylesheetPath);
      if (!index->Handle()) throw rtl::EOleException(index->LoadError());
      processor.Reset();
      state.pages.Pass(processor, state.pages.RootFolder());
      processor.SetInput(*index);
      processor.SetMode(kRunNamespace, kFilesMode);
      xmlsvc::ResultParts listed;
      processor.TransformIntoParts(kRunNamespace, kFileElement, kFileNameAttribute, listed);
      processor.SetMode({}, {});
      for (const xmlsvc::ResultPart& file : listed.parts) names.push_back(file.name);
    } catch (const rtl::Exception& e) {
      DoNotice(rtl::Format(msg::SRunFileFailed, {collection.stylesheetPath, e.Message()}));
      if (plan) plan->listed = false;
      continue;
    }
    for (const std::string& name : names) {
      write(name, std::string(), [&] {
        xmlsvc::XslProcessor& processor = state.stylesheets.Get(collection.stylesheetPath);
        processor.Reset();
        state.pages.Pass(processor, state.pages.RootFolder() + name);
        processor.AddParameter(kFileParameter, name);
        processor.SetInput(*index);
        processor.SetMode(kRunNamespace, kFileMode);
        processor.SetTakeOut({});
        rtl::TMemoryStream out;
        try {
          processor.SetOutput(out);
          processor.Transform();
        } catch (...) {
          processor.SetMode({}, {});
          throw;
        }
        processor.SetMode({}, {});
        return out.TakeData();
      });
    }
  }
  return true;
}

bool TGenerateHTML::WriteRunFile(const std::string& name, const std::string& content) {
  ConverterState& state = *state_;
  std::string path = state.pages.RootFolder();
  // Folders below the root are made as needed.
  for (std::size_t start = 0;;) {
    const std::size_t slash = name.find('/', start);
    if (slash == std::string::npos) {
      path += name.substr(start);
      break;
    }
    path += name.substr(start, slash - start);
    rtl::CreateFolder(path);
    path += rtl::kPathDelim;
    start = slash + 1;
  }
  // Never over a file the run reads or a page it wrote.
  state.guard.Check(path, std::string());
  std::string existing;
  if (ReadExisting(path, existing)) {
    // Unchanged: left as it is, date included.
    if (existing == content) return true;
    if (!CarriesRunMark(existing)) {
      DoNotice(rtl::Format(msg::SRunFileNotOurs, {path}));
      return false;
    }
  } else if (rtl::GetFileId(path)) {
    DoNotice(rtl::Format(msg::SRunFileNotOurs, {path}));
    return false;
  }
  const std::string folder = rtl::FolderPart(path);
  if (state.guard.FirstWriteIn(folder)) rtl::RemoveStaleScratchFiles(folder);
  rtl::OutputFile file(path);
  try {
    file.Stream().Write(content.data(), content.size());
    file.Commit();
  } catch (...) {
    file.Discard();
    throw;
  }
  return true;
}

}  // namespace engine
