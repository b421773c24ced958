// bench_names: Veltrane over N folders that each hold one unit, once with
// every unit named alike (Unit1.xml in each folder) and once with every
// name different, under a stylesheet that asks the run's page table for a
// unit's page and for the pages near its own. The two runs should take
// about the same time: the table's lookups must not grow with the number of
// pages that share a name. Runs alternate; medians are printed.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/convert/ChildProcess.h"
#include "bench/convert/Measure.h"

namespace fs = std::filesystem;
using namespace benchconvert;

namespace {

struct Options {
  fs::path veltrane;  // empty: ../../veltrane from the bench's folder
  int folders = 40000;
  int repeat = 3;
  int jobs = 1;
  fs::path tempDir;
};

int Number(const std::string& text, int minimum) {
  std::size_t used = 0;
  const int value = std::stoi(text, &used);
  if (used != text.size() || value < minimum) throw std::invalid_argument("bad number " + text);
  return value;
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--veltrane") o.veltrane = value();
    else if (arg == "--folders") o.folders = Number(value(), 1);
    else if (arg == "--repeat") o.repeat = Number(value(), 1);
    else if (arg == "--jobs") o.jobs = Number(value(), 1);
    else if (arg == "--temp") o.tempDir = value();
    else {
      throw std::invalid_argument(
          "usage: bench_names [--veltrane PATH] [--folders N] [--repeat N] [--jobs N] [--temp DIR]");
    }
  }
  return o;
}

const char kStylesheet[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"\n"
    "    xmlns:run=\"urn:veltrane:run\">\n"
    "  <xsl:output method=\"text\"/>\n"
    "  <xsl:template match=\"/\">\n"
    "    <xsl:value-of select=\"run:page-of('Unit1')\"/>|<xsl:value-of select=\"run:pages-near(10)\"/>\n"
    "  </xsl:template>\n"
    "</xsl:stylesheet>\n";

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// N folders, each with one unit: all called Unit1, or each its own name.
void MakeTree(const fs::path& root, int folders, bool sameName) {
  for (int i = 0; i < folders; ++i) {
    char folder[32];
    std::snprintf(folder, sizeof folder, "d%05d", i);
    char unit[32];
    std::snprintf(unit, sizeof unit, sameName ? "Unit1" : "Unit%05d", i);
    fs::create_directories(root / folder);
    WriteText(root / folder / (std::string(unit) + ".xml"),
              std::string("<namespace name=\"") + unit + "\"/>\n");
  }
}

int Run(const Options& o) {
  fs::path veltrane = o.veltrane;
  if (veltrane.empty()) veltrane = SelfExecutable().parent_path() / ".." / ".." / "veltrane";
  const fs::path base = o.tempDir.empty() ? fs::temp_directory_path() : o.tempDir;
  const fs::path work =
      base / ("bench_names-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(work);
  struct Remove {
    fs::path path;
    ~Remove() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } remove{work};
  WriteText(work / "names.xsl", kStylesheet);
  const char* labels[] = {"same name", "different names"};
  std::vector<Command> commands;
  for (int k = 0; k < 2; ++k) {
    const fs::path root = work / (k == 0 ? "same" : "different");
    MakeTree(root, o.folders, k == 0);
    commands.push_back({{veltrane.string(), (root / "*.xml").string(), "/t",
                         (work / "names.xsl").string(), "/b"},
                        {"VELTRANE_JOBS=" + std::to_string(o.jobs)},
                        work / "out.txt",
                        work / "err.txt"});
  }
  Timing timings[2];
  // One run each first, not counted: the pages then exist for every
  // counted run alike.
  for (int k = 0; k < 2; ++k) {
    Timing warm;
    RunOnce(warm, commands[k]);
    if (!warm.Ok()) throw std::runtime_error(std::string(labels[k]) + ": " + warm.failure);
  }
  for (int r = 0; r < o.repeat; ++r) {
    for (int k = 0; k < 2; ++k) RunOnce(timings[k], commands[k]);
  }
  std::printf("%d folders, one unit each, %d job(s), median of %d runs\n", o.folders, o.jobs,
              o.repeat);
  for (int k = 0; k < 2; ++k) {
    if (!timings[k].Ok()) throw std::runtime_error(std::string(labels[k]) + ": " + timings[k].failure);
    std::printf("  %-16s %7.2f s wall %7.2f s cpu\n", labels[k], Median(timings[k].seconds),
                Median(timings[k].cpuSeconds));
  }
  std::printf("  ratio (same / different, cpu): %.2f\n",
              Median(timings[0].cpuSeconds) / Median(timings[1].cpuSeconds));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> launched = RunAsLauncher(argc, argv)) return *launched;
  try {
    return Run(Parse(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_names: %s\n", e.what());
    return 2;
  }
}
