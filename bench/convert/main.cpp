// bench_convert: how long Veltrane takes to turn a tree of Delphi
// documentation files into one page per file, with one worker and with all
// cores, beside one xsltproc process over the same files, Saxon-HE's own
// threads over a flat folder of them, and the parse alone.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/convert/BenchOptions.h"
#include "bench/convert/ChildProcess.h"
#include "bench/convert/CopiedCorpus.h"
#include "bench/convert/Corpus.h"
#include "bench/convert/Machine.h"
#include "bench/convert/Measure.h"
#include "bench/convert/PageList.h"
#include "bench/convert/Report.h"
#include "engine/UpdateState.h"
#include "rtl/PrivateFile.h"

namespace fs = std::filesystem;
using namespace benchconvert;

namespace {

// A fresh folder for the run's files, removed at the end unless kept.
class WorkFolder {
 public:
  WorkFolder(const fs::path& parent, bool keep) : keep_(keep) {
    const fs::path base = parent.empty() ? fs::temp_directory_path() : parent;
    auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
      fs::path candidate = base / ("bench_convert-" + std::to_string(tick + attempt));
      if (fs::create_directories(candidate)) {
        path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("cannot make a work folder in " + base.string());
  }
  ~WorkFolder() {
    std::error_code ec;
    if (!keep_) fs::remove_all(path_, ec);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  bool keep_;
};

// The programs the bench compares, found once.
struct Tools {
  fs::path veltrane;
  fs::path xsltproc;
  fs::path xmllint;
  fs::path java;
  fs::path saxonJar;
  int jobs = 1;  // workers for the all-cores runs
};

// Where one size's tree and the commands' outputs live.
struct Tree {
  fs::path root;      // the sources in folders; Veltrane's pages go beside them
  fs::path flat;      // hard links to every source side by side, for Saxon-HE
  fs::path saxonOut;  // Saxon-HE's pages
  fs::path work;      // the commands' console output
  fs::path pageList;  // the run's pages as Veltrane lists them, in an XML file
  std::string firstPage;
  Corpus corpus;
};

// One command over one tree with one stylesheet, with what to clear before
// it and how to see that it made every page.
struct Job {
  Command command;
  std::function<void()> clear;
  std::function<std::string()> check;  // empty when the outputs are complete
  std::function<void()> prepare;       // after the clear, not timed
};

// Whether a stylesheet declares parameters in the run's namespace, which
// Veltrane then fills (its modules are not followed).
bool ReadsRunParameters(const fs::path& stylesheet) {
  std::ifstream in(stylesheet, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find("urn:veltrane:run") != std::string::npos;
}

Command Output(std::vector<std::string> argv, const Tree& tree, const std::string& name,
               std::vector<std::string> env = {}) {
  return {std::move(argv), std::move(env), tree.work / (name + ".out"),
          tree.work / (name + ".err")};
}

std::vector<std::string> WithFiles(std::vector<std::string> argv, const Corpus& corpus) {
  for (const auto& file : corpus.files) argv.push_back(file.string());
  return argv;
}

// Empty when a command made a page for every file; otherwise why not, with
// the first line it printed.
std::string PageCheck(std::size_t made, std::size_t wanted, const fs::path& console) {
  if (made == wanted) return {};
  std::string why =
      "made " + std::to_string(made) + " pages for " + std::to_string(wanted) + " files";
  const std::string line = FirstLine(console);
  if (!line.empty()) why += "; \"" + line + "\"";
  return why;
}

Job MakeJob(Tool tool, const Tools& tools, const Tree& tree, const fs::path& style,
            bool readsPageList) {
  const std::size_t files = tree.corpus.files.size();
  switch (tool) {
    case kVeltraneOneJob:
    case kVeltraneOverPages:
    case kVeltraneAllCores: {
      const int jobs = tool == kVeltraneAllCores ? tools.jobs : 1;
      // The stylesheet goes in by its full path: Veltrane looks a relative
      // one up from each source file's folder.
      Command c = Output(
          {tools.veltrane.string(), (tree.root / "*.xml").string(), "/t", style.string(), "/b"},
          tree, "veltrane", {"VELTRANE_JOBS=" + std::to_string(jobs)});
      const fs::path console = c.stdoutPath;
      Job job{c, [&tree] { RemovePages(tree.root); },
              [&tree, files, console] { return PageCheck(CountPages(tree.root), files, console); },
              {}};
      // A team's usual run: the pages of an earlier run are there.
      if (tool == kVeltraneOverPages) {
        job.prepare = [c] { RunChild(c.argv, c.stdoutPath, c.stderrPath, c.env); };
      }
      return job;
    }
    case kXsltproc: {
      // Every page goes to standard output, one after another.
      Command c = Output(WithFiles({tools.xsltproc.string(), style.string()}, tree.corpus), tree,
                         "xsltproc");
      const fs::path joined = c.stdoutPath;
      return {c, [joined] { fs::remove(joined); }, {}, {}};
    }
    case kXsltprocWithList: {
      // The list is read through document(): it is longer than one argument may be.
      Command c = Output(
          WithFiles({tools.xsltproc.string(), "--param", "{urn:veltrane:run}pages",
                     "string(document('" + FileUrl(tree.pageList) + "'))", "--stringparam",
                     "{urn:veltrane:run}page", tree.firstPage, style.string()},
                    tree.corpus),
          tree, "xsltproc-list");
      const fs::path joined = c.stdoutPath;
      return {c, [joined] { fs::remove(joined); }, {}, {}};
    }
    case kSaxon: {
      std::vector<std::string> argv = {
          tools.java.string(), "-cp", tools.saxonJar.string(), "net.sf.saxon.Transform",
          "-threads:" + std::to_string(tools.jobs), "-s:" + tree.flat.string(),
          "-xsl:" + style.string(), "-o:" + tree.saxonOut.string()};
      if (readsPageList) {
        // The same list as xsltproc's, read the same way.
        argv.push_back("?{urn:veltrane:run}pages=string(doc('" + FileUrl(tree.pageList) + "'))");
        argv.push_back("{urn:veltrane:run}page=" + tree.firstPage);
      }
      Command c = Output(std::move(argv), tree, "saxon");
      const fs::path console = c.stderrPath;
      // Saxon-HE writes into a folder that exists.
      return {c,
              [&tree] {
                fs::remove_all(tree.saxonOut);
                fs::create_directories(tree.saxonOut);
              },
              [&tree, files, console] {
                return PageCheck(CountEntries(tree.saxonOut), files, console);
              },
              {}};
    }
    default:
      return {Output(WithFiles({tools.xmllint.string(), "--noout"}, tree.corpus), tree, "xmllint"),
              {},
              {},
              {}};
  }
}

void RunJob(Timing& timing, const Job& job) {
  if (!timing.failure.empty()) return;
  if (job.clear) job.clear();
  if (job.prepare) job.prepare();
  RunOnce(timing, job.command);
  if (timing.failure.empty() && job.check) {
    timing.failure = job.check();
    if (!timing.failure.empty()) {
      timing.seconds.clear();
      timing.cpuSeconds.clear();
    }
  }
  if (job.clear) job.clear();
}

Tree MakeTree(const BenchOptions& options, const fs::path& work, int files,
              const std::vector<fs::path>& originals, bool withFlatView) {
  Tree tree;
  tree.work = work;
  tree.root = work / "corpus";
  tree.flat = work / "flat";
  tree.saxonOut = work / "saxon-out";
  fs::remove_all(tree.root);
  CorpusLayout layout;
  layout.root = tree.root;
  layout.files = files;
  layout.folders = options.folders;
  layout.fileBytes = static_cast<std::size_t>(options.fileKb) * 1024;
  tree.corpus =
      options.input == CorpusInput::Copies ? CopyCorpus(layout, originals) : WriteCorpus(layout);
  if (withFlatView) MakeFlatView(tree.corpus, tree.flat);
  tree.pageList = work / "pages.xml";
  WritePageList(tree.corpus, tree.root, tree.pageList, tree.firstPage);
  return tree;
}

void RemoveTree(const Tree& tree) {
  fs::remove_all(tree.root);
  fs::remove_all(tree.flat);
  fs::remove_all(tree.saxonOut);
  fs::remove(tree.pageList);
}

void Progress(int files, int run, int runs, const std::string& style, const std::string& label,
              const Timing& t) {
  if (t.failure.empty()) {
    std::fprintf(stderr, "  [%d files, run %d/%d] %-12s %-30s %8.2f s, cpu %8.2f s, %6.1f MB\n",
                 files, run, runs, style.c_str(), label.c_str(), t.seconds.back(),
                 t.cpuSeconds.back(), static_cast<double>(t.peakRssKb) / 1024.0);
  } else {
    std::fprintf(stderr, "  [%d files, run %d/%d] %-12s %-30s failed: %s\n", files, run, runs,
                 style.c_str(), label.c_str(), t.failure.c_str());
  }
}

// The update runs over one tree, taking turns: a full /u run (no state), a
// /u run with nothing changed, one with one source touched, one with a
// declaration of one source renamed, and find over the tree, which lists
// what every run must list at least.
void RunUpdateCases(const BenchOptions& options, const Tools& tools, const Tree& tree,
                    const fs::path& style, int files) {
  const fs::path state = tree.root / ".veltrane-state";
  const fs::path parts = tree.root / ".veltrane-parts";
  const std::vector<std::string> env = {"VELTRANE_JOBS=" + std::to_string(tools.jobs)};
  const Command update = Output(
      {tools.veltrane.string(), (tree.root / "*.xml").string(), "/t", style.string(), "/b", "/u"},
      tree, "update", env);
  const fs::path find = FindInPath("find");
  const Command floor = Output({find.string(), tree.root.string(), "-name", "*.xml"}, tree, "find");
  const char* labels[] = {"full /u run", "/u, nothing changed", "/u, one source touched",
                          "/u, one source edited", "find over the tree"};
  constexpr int kCases = 5;
  Timing timings[kCases];
  const fs::path touched = tree.corpus.files[tree.corpus.files.size() / 2];
  const fs::path edited = tree.corpus.files[tree.corpus.files.size() / 3];
  for (int run = 1; run <= options.repeat; ++run) {
    RemovePages(tree.root);
    fs::remove(state);
    RunOnce(timings[0], update);
    // Beside the pages: the state file, and the run's own files that the
    // stylesheet makes.
    const std::size_t pages = CountPages(tree.root);
    if (timings[0].Ok() && pages < tree.corpus.files.size()) {
      timings[0].failure = "made " + std::to_string(pages) + " pages";
    }
    RunOnce(timings[1], update);
    fs::last_write_time(touched, fs::last_write_time(touched) + std::chrono::seconds(run));
    RunOnce(timings[2], update);
    {
      // Its first name gets two more letters: its page and its share of the
      // search index and entry page change.
      std::ifstream in(edited, std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      const std::size_t at = text.find("name=\"");
      if (at != std::string::npos) text.insert(at + 6, "Zq");
      std::ofstream(edited, std::ios::binary | std::ios::trunc) << text;
    }
    RunOnce(timings[3], update);
    if (!find.empty()) RunOnce(timings[4], floor);
    for (int i = 0; i < kCases; ++i) {
      if (!timings[i].seconds.empty() || !timings[i].failure.empty()) {
        Progress(files, run, options.repeat, "update", labels[i], timings[i]);
      }
    }
  }
  std::printf(
      "Update runs, %d files, %d jobs (median of %d; state file %ju bytes, parts file %ju):\n",
      files, tools.jobs, options.repeat,
      static_cast<std::uintmax_t>(fs::exists(state) ? fs::file_size(state) : 0),
      static_cast<std::uintmax_t>(fs::exists(parts) ? fs::file_size(parts) : 0));
  const double full = Median(timings[0].seconds);
  for (int i = 0; i < kCases; ++i) {
    if (!timings[i].failure.empty()) {
      std::printf("  %-26s failed: %s\n", labels[i], timings[i].failure.c_str());
      continue;
    }
    const double seconds = Median(timings[i].seconds);
    std::printf("  %-26s %9.3f s  %6.2f%% of the full run  peak %7.1f MB\n", labels[i], seconds,
                full > 0 ? 100.0 * seconds / full : 0.0,
                static_cast<double>(timings[i].peakRssKb) / 1024.0);
  }
  // Reading the state back, as a run's start does: the file and its
  // records decoded.
  std::vector<double> readSeconds;
  std::size_t records = 0;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    std::string bytes;
    engine::UpdateState decoded;
    if (rtl::ReadPrivateFile(state.string(), bytes) == rtl::PrivateRead::Read &&
        engine::DecodeState(bytes, decoded) == engine::StateLoad::Loaded) {
      records = decoded.records.size();
    }
    readSeconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::printf("  %-26s %9.3f s  (%zu records)\n", "state read and decoded", Median(readSeconds),
              records);
  RemovePages(tree.root);
  fs::remove(state);
  fs::remove(parts);
}

// One document whose root carries `options.attributes` attributes,
// converted by Veltrane with one job and by xsltproc, taking turns. A parser
// that checks each attribute against all before it takes seconds here.
void RunWideElement(const BenchOptions& options, const Tools& tools, const fs::path& work,
                    const fs::path& style) {
  const fs::path folder = work / "wide";
  fs::create_directories(folder);
  const fs::path document = folder / "wide.xml";
  {
    std::ofstream out(document, std::ios::binary);
    out << "<?xml version=\"1.0\"?>\n<namespace name=\"Wide\"";
    for (int i = 0; i < options.attributes; ++i) out << " a" << i << "=\"" << i << "\"";
    out << "/>\n";
  }
  const Command commands[] = {
      {{tools.veltrane.string(), document.string(), "/t", style.string(), "/b"},
       {"VELTRANE_JOBS=1"},
       folder / "veltrane.out",
       folder / "veltrane.err"},
      {{tools.xsltproc.string(), style.string(), document.string()},
       {},
       folder / "xsltproc.out",
       folder / "xsltproc.err"}};
  const char* labels[] = {"veltrane, 1 job", "xsltproc"};
  Timing timings[2];
  const int compared = tools.xsltproc.empty() ? 1 : 2;
  for (int run = 1; run <= options.repeat; ++run) {
    for (int i = 0; i < compared; ++i) {
      RunOnce(timings[i], commands[i]);
      Progress(1, run, options.repeat, "wide", labels[i], timings[i]);
    }
  }
  std::printf("One element with %d attributes (median of %d):\n", options.attributes,
              options.repeat);
  for (int i = 0; i < compared; ++i) {
    if (!timings[i].Ok()) {
      std::printf("  %-18s failed: %s\n", labels[i], timings[i].failure.c_str());
      continue;
    }
    std::printf("  %-18s %9.3f s  cpu %9.3f s  peak %7.1f MB\n", labels[i],
                Median(timings[i].seconds), Median(timings[i].cpuSeconds),
                static_cast<double>(timings[i].peakRssKb) / 1024.0);
  }
}

// The libxml2 version that `program --version` names (written to `output`),
// 0 when it cannot tell.
int LibxmlOf(const fs::path& program, const fs::path& output) {
  if (program.empty() || !fs::is_regular_file(program)) return 0;
  const fs::path errors = fs::path(output).replace_extension(".err");
  const ChildResult run = RunChild({program.string(), "--version"}, output, errors);
  if (!run.started) return 0;
  std::ifstream in(output, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ifstream err(errors, std::ios::binary);
  text.append((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  return LibxmlVersionIn(text);
}

int Run(const BenchOptions& options) {
  Tools tools;
  tools.veltrane = options.veltrane;
  if (tools.veltrane.empty()) {
    // Beside the build's root, with the extension executables have here.
    const fs::path self = SelfExecutable();
    tools.veltrane = self.parent_path() / ".." / ".." / ("veltrane" + self.extension().string());
  }
  tools.veltrane = fs::absolute(tools.veltrane).lexically_normal();
  tools.xsltproc = FindInPath("xsltproc");
  tools.xmllint = FindInPath("xmllint");
  tools.java = FindInPath("java");
  tools.saxonJar = options.saxonJar;
  tools.jobs = options.jobs > 0 ? options.jobs : ProcessorCount();

  Results results;
  results.sizes = options.sizes;
  results.labels = {"veltrane, 1 job", "veltrane, 1 job, over pages",
                    "veltrane, " + std::to_string(tools.jobs) + " jobs",
                    "xsltproc, one process", "xsltproc, given the page list", "Saxon-HE -threads:" + std::to_string(tools.jobs),
                    "xmllint --noout (parse alone)"};
  if (!fs::is_regular_file(tools.veltrane)) {
    results.absent[kVeltraneOneJob] = results.absent[kVeltraneOverPages] =
        results.absent[kVeltraneAllCores] =
        "not found at " + tools.veltrane.string() + " (give its path as argument)";
  }
  if (tools.xsltproc.empty()) {
    results.absent[kXsltproc] = results.absent[kXsltprocWithList] =
        "not found (apt-get install xsltproc)";
  }
  if (tools.xmllint.empty()) results.absent[kXmllint] = "not found (apt-get install libxml2-utils)";
  if (tools.java.empty() || !fs::is_regular_file(tools.saxonJar)) {
    results.absent[kSaxon] =
        "not installed, skipped (apt-get install libsaxonhe-java default-jre-headless)";
  }

  WorkFolder work(options.tempDir, options.keep);
  results.veltraneLibxml = LibxmlOf(tools.veltrane, work.path() / "veltrane-version.txt");
  results.xsltprocLibxml = LibxmlOf(tools.xsltproc, work.path() / "xsltproc-version.txt");
  std::vector<fs::path> styles;
  for (const auto& given : options.stylesheets) {
    const fs::path stylesheet = fs::absolute(given);
    if (!fs::is_regular_file(stylesheet)) {
      std::fprintf(stderr, "bench_convert: no stylesheet at %s\n", stylesheet.string().c_str());
      return 1;
    }
    // A copy in the work folder, under a name of its own.
    styles.push_back(work.path() /
                     (std::to_string(styles.size()) + "-" + stylesheet.filename().string()));
    fs::copy_file(stylesheet, styles.back());
    results.stylesheets.push_back(stylesheet.filename().string());
    results.readsPageList.push_back(ReadsRunParameters(stylesheet));
    std::printf("Stylesheet:  %s\n", stylesheet.string().c_str());
    std::fflush(stdout);
  }

  std::vector<fs::path> originals;
  if (options.input == CorpusInput::Copies) {
    if (!fs::is_directory(options.corpusDir)) {
      std::fprintf(stderr, "bench_convert: no corpus folder at '%s' (see --corpus, --generated)\n",
                   options.corpusDir.string().c_str());
      return 1;
    }
    std::size_t leftOut = 0;
    originals = WellFormedFiles(options.corpusDir, tools.xmllint, work.path(), leftOut);
    std::printf(
        "Input:       copies of the %zu well-formed files in %s (%zu not well-formed left "
        "out), over %d folders\n",
        originals.size(), options.corpusDir.string().c_str(), leftOut, options.folders);
  } else {
    std::printf("Input:       generated files of about %d KB, over %d folders\n", options.fileKb,
                options.folders);
  }
  std::printf("Veltrane:    %s\n", tools.veltrane.string().c_str());
  if (results.veltraneLibxml > 0 || results.xsltprocLibxml > 0) {
    auto text = [](int version) { return version > 0 ? LibxmlVersionText(version) : "?"; };
    std::printf("libxml2:     Veltrane on %s, xsltproc on %s\n", text(results.veltraneLibxml).c_str(),
                text(results.xsltprocLibxml).c_str());
  }
  std::printf("Processors:  %d; load average at the start %s\n", ProcessorCount(),
              LoadAverage().c_str());
  std::printf(
      "Runs:        median of %d, the commands taking turns; ratio: wall time / that of\n"
      "             xsltproc on the same work (see each stylesheet's table)\n\n",
      options.repeat);
  std::fflush(stdout);

  if (options.attributes > 0) {
    RunWideElement(options, tools, work.path(), styles.front());
    return 0;
  }

  if (options.update) {
    for (int files : options.sizes) {
      const Tree tree = MakeTree(options, work.path(), files, originals, false);
      RunUpdateCases(options, tools, tree, styles.front(), files);
      RemoveTree(tree);
    }
    return 0;
  }

  for (int files : options.sizes) {
    const Tree tree =
        MakeTree(options, work.path(), files, originals, results.absent[kSaxon].empty());
    results.sizeBytes.push_back(tree.corpus.bytes);
    auto& bySize = results.timings.emplace_back(styles.size());
    for (int run = 1; run <= options.repeat; ++run) {
      for (std::size_t style = 0; style < styles.size(); ++style) {
        for (int tool = 0; tool < kToolCount; ++tool) {
          // The parse alone does not depend on the stylesheet.
          if (!results.absent[tool].empty() || (tool == kXmllint && style > 0) ||
              !NotTheSameWork(results, style, static_cast<Tool>(tool)).empty()) {
            continue;
          }
          Timing& timing = bySize[style][tool];
          RunJob(timing, MakeJob(static_cast<Tool>(tool), tools, tree, styles[style],
                                 results.readsPageList[style]));
          Progress(files, run, options.repeat, results.stylesheets[style], results.labels[tool],
                   timing);
        }
      }
    }
    for (std::size_t style = 1; style < styles.size(); ++style) {
      bySize[style][kXmllint] = bySize[0][kXmllint];
    }
    RemoveTree(tree);
  }

  if (options.largeFiles > 0 && results.absent[kVeltraneAllCores].empty()) {
    results.largeFiles = options.largeFiles;
    const Tree tree = MakeTree(options, work.path(), options.largeFiles, originals, false);
    for (std::size_t style = 0; style < styles.size(); ++style) {
      Timing& timing = results.large.emplace_back();
      RunJob(timing, MakeJob(kVeltraneAllCores, tools, tree, styles[style],
                             results.readsPageList[style]));
      Progress(options.largeFiles, 1, 1, results.stylesheets[style],
               results.labels[kVeltraneAllCores], timing);
    }
    RemoveTree(tree);
  }

  std::printf("Load average at the end: %s\n\n", LoadAverage().c_str());
  PrintResults(results);
  if (options.keep) std::printf("\nWork folder kept: %s\n", work.path().string().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto launched = RunAsLauncher(argc, argv)) return *launched;
  try {
    const BenchOptions options = ParseBenchOptions(argc, argv);
    if (options.help) {
      std::fputs(BenchUsage().c_str(), stdout);
      return 0;
    }
    return Run(options);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "bench_convert: %s\n\n%s", e.what(), BenchUsage().c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_convert: %s\n", e.what());
    return 1;
  }
}
