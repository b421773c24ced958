// bench_convert: how long Veltrane takes to turn a corpus of Delphi
// documentation files into one page per file, beside xsltproc doing the same
// work in one process, xsltproc started once per file, and the parse alone.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/convert/BenchOptions.h"
#include "bench/convert/ChildProcess.h"
#include "bench/convert/Corpus.h"
#include "bench/convert/Measure.h"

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

double Megabytes(long kb) {
  return static_cast<double>(kb) / 1024.0;
}

void PrintRow(const char* label, const Timing& t, const std::string& note = {}) {
  if (t.ok) {
    std::printf("  %-46s %9.3f s %9.1f MB%s%s\n", label, t.bestSeconds, Megabytes(t.peakRssKb),
                note.empty() ? "" : "   ", note.c_str());
  } else {
    std::printf("  %-46s failed: %s\n", label, t.failure.c_str());
  }
}

void PrintRatio(const char* label, const Timing& veltrane, const Timing& other, const char* note) {
  if (!veltrane.ok || !other.ok || other.bestSeconds <= 0) return;
  std::printf("  %-22s %6.3f   (%s)\n", label, veltrane.bestSeconds / other.bestSeconds, note);
}

std::vector<std::string> WithFiles(std::vector<std::string> argv, const Corpus& corpus) {
  for (const auto& file : corpus.files) argv.push_back(file.string());
  return argv;
}

struct VeltraneRun {
  Timing timing;
  std::size_t pages = 0;
  std::string summary;  // the line Veltrane printed in batch mode
};

// Veltrane over every .xml file below `root`, pages written beside the
// sources; earlier pages are removed before each run so the count is fresh.
VeltraneRun RunVeltrane(const fs::path& veltrane, const fs::path& root, const fs::path& style,
                        const fs::path& work, int repeat) {
  VeltraneRun run;
  const std::vector<std::string> argv = {veltrane.string(), (root / "*.xml").string(), "/t",
                                         style.string(), "/b"};
  run.timing = TimeCommand(argv, work / "veltrane.out", work / "veltrane.err", repeat,
                           [&] { RemovePages(root); });
  run.pages = CountPages(root);
  run.summary = FirstLine(work / "veltrane.out");
  RemovePages(root);
  return run;
}

int Run(const BenchOptions& options) {
  const fs::path stylesheet = fs::absolute(options.stylesheet);
  if (!fs::is_regular_file(stylesheet)) {
    std::fprintf(stderr, "bench_convert: no stylesheet at %s\n", stylesheet.c_str());
    return 1;
  }
  fs::path veltrane = options.veltrane;
  if (veltrane.empty()) veltrane = SelfExecutable().parent_path() / ".." / ".." / "veltrane";
  veltrane = fs::absolute(veltrane).lexically_normal();
  const bool haveVeltrane = fs::is_regular_file(veltrane);
  const fs::path xsltproc = FindInPath("xsltproc");
  const fs::path xmllint = FindInPath("xmllint");

  WorkFolder work(options.tempDir, options.keep);
  // The stylesheet goes in by its full path: Veltrane looks a relative one
  // up from each source file's folder.
  const fs::path style = work.path() / "style.xsl";
  fs::copy_file(stylesheet, style);

  CorpusLayout layout;
  layout.root = work.path() / "corpus";
  layout.files = options.files;
  layout.folders = options.folders;
  layout.fileBytes = static_cast<std::size_t>(options.fileKb) * 1024;
  const Corpus corpus = WriteCorpus(layout);

  std::printf("Corpus:     %d files in %d folders, %.1f MB (%.1f KB a file), %s\n", options.files,
              options.folders, static_cast<double>(corpus.bytes) / 1048576.0,
              static_cast<double>(corpus.bytes) / 1024.0 / options.files, layout.root.c_str());
  std::printf("Stylesheet: %s\n", stylesheet.c_str());
  std::printf("Runs:       best of %d (the per-file loop runs once)\n\n", options.repeat);
  std::printf("  %-46s %11s %12s\n", "", "time", "peak RSS");
  std::fflush(stdout);

  std::optional<VeltraneRun> velt;
  bool veltraneConverts = false;
  if (haveVeltrane) {
    velt = RunVeltrane(veltrane, layout.root, style, work.path(), options.repeat);
    veltraneConverts = velt->timing.ok && velt->pages == corpus.files.size();
    std::string note = std::to_string(velt->pages) + " pages";
    if (!velt->summary.empty()) note += "; \"" + velt->summary + "\"";
    PrintRow("veltrane 'DIR/*.xml' /t STYLE /b", velt->timing, note);
    if (velt->timing.ok && !veltraneConverts) {
      std::printf(
          "  veltrane wrote %zu pages for %zu files, so there are no Veltrane figures to\n"
          "  compare (is its conversion built yet? see its summary line).\n",
          velt->pages, corpus.files.size());
    }
  } else {
    std::printf("  veltrane not found at %s: no Veltrane figures (give its path as argument)\n",
                veltrane.c_str());
  }

  Timing oneProcess, perFile, parseOnly;
  if (!xsltproc.empty()) {
    oneProcess =
        TimeCommand(WithFiles({xsltproc.string(), style.string()}, corpus),
                    work.path() / "all.html", work.path() / "xsltproc.err", options.repeat);
    PrintRow("(1) xsltproc STYLE FILES... > all.html", oneProcess);

    const fs::path list = work.path() / "files.txt";
    {
      std::ofstream out(list);
      for (const auto& file : corpus.files) out << file.string() << '\n';
    }
    // One xsltproc per file, each page beside its source as Veltrane writes it.
    const std::vector<std::string> loop = PerFileLoop(xsltproc, style, list);
    perFile = TimeCommand(loop, work.path() / "loop.out", work.path() / "loop.err", 1,
                          [&] { RemovePages(layout.root); });
    const std::size_t loopPages = CountPages(layout.root);
    RemovePages(layout.root);
    PrintRow("(2) shell loop: xsltproc -o OUT STYLE FILE", perFile,
             std::to_string(loopPages) + " pages");
  } else {
    std::printf("  xsltproc not found: (1) and (2) skipped (apt-get install xsltproc)\n");
  }
  if (!xmllint.empty()) {
    parseOnly =
        TimeCommand(WithFiles({xmllint.string(), "--noout"}, corpus), work.path() / "xmllint.out",
                    work.path() / "xmllint.err", options.repeat);
    PrintRow("(3) xmllint --noout FILES...", parseOnly);
  } else {
    std::printf("  xmllint not found: (3) skipped (apt-get install libxml2-utils)\n");
  }

  if (veltraneConverts) {
    std::printf("\n");
    PrintRatio("Veltrane / (1):", velt->timing, oneProcess, "target <= 1.1");
    PrintRatio("Veltrane / (2):", velt->timing, perFile, "target < 0.1");
    PrintRatio("Veltrane / (3):", velt->timing, parseOnly, "for reference: the parse alone");

    std::printf("\nVeltrane's peak memory\n");
    std::printf("  %6d files: %9.1f MB\n", options.files, Megabytes(velt->timing.peakRssKb));
    if (options.largeFiles > 0) {
      CorpusLayout large = layout;
      large.root = work.path() / "corpus-large";
      large.files = options.largeFiles;
      WriteCorpus(large);
      const VeltraneRun big = RunVeltrane(veltrane, large.root, style, work.path(), 1);
      fs::remove_all(large.root);
      if (big.timing.ok && big.pages == static_cast<std::size_t>(large.files)) {
        std::printf(
            "  %6d files: %9.1f MB   (%.3f s; %.2f times the memory for %.0f times the "
            "files)\n",
            large.files, Megabytes(big.timing.peakRssKb), big.timing.bestSeconds,
            static_cast<double>(big.timing.peakRssKb) / static_cast<double>(velt->timing.peakRssKb),
            static_cast<double>(large.files) / options.files);
      } else {
        std::printf("  %6d files: failed (%s; %zu pages)\n", large.files,
                    big.timing.ok ? "exit code 0" : big.timing.failure.c_str(), big.pages);
      }
    }
  }
  if (options.keep) std::printf("\nWork folder kept: %s\n", work.path().c_str());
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
