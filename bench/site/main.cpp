// bench_site: the CPU time a stylesheet takes per page on generated units
// (the same generator as bench_convert), first without the run's
// parameters, then with lists of N pages as the converter passes them
// (the pages in 20 folders, each page given its own path), beside a
// baseline stylesheet given the same input.
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/convert/UnitDocument.h"
#include "bench/site/PageRenderer.h"

namespace fs = std::filesystem;
using namespace benchsite;

namespace {

struct Options {
  fs::path style = BENCH_SITE_STYLESHEET;
  fs::path baseline;
  int files = 200;
  int kb = 15;
  int repeat = 3;
  std::vector<int> lists = {2000, 10000};
};

// std::stoi stops at the first character that is no digit, so the count of characters used is
// compared too: "12x" yields 12 with 2 of 3 used and is refused. Text without digits, or a value
// too large for int, throws inside std::stoi.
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
    // Moves i onto the value, so that the loop's own step then passes it: for "--files 50" at i =
    // 1 it returns argv[2] and the loop goes on at 3.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--style") o.style = value();
    else if (arg == "--baseline") o.baseline = value();
    else if (arg == "--files") o.files = Number(value(), 1);
    else if (arg == "--kb") o.kb = Number(value(), 1);
    else if (arg == "--repeat") o.repeat = Number(value(), 1);
    else if (arg == "--lists") {
      // The given sizes replace the defaults instead of adding to them. Zero is refused because
      // Run uses it for the row without parameters.
      o.lists.clear();
      std::stringstream s(value());
      for (std::string item; std::getline(s, item, ',');) o.lists.push_back(Number(item, 1));
    } else {
      throw std::invalid_argument(
          "usage: bench_site [--style XSL] [--baseline XSL] [--files N] [--kb N] [--repeat N] "
          "[--lists N,N,...]");
    }
  }
  return o;
}

// Can be moved but not copied, as its document is. Holding the parsed tree keeps parsing out of
// the timed passes.
struct Unit {
  ParsedDocument doc;
  std::string page;  // its own page: pkgNN/NAME.html
};

std::vector<Unit> MakeUnits(const Options& o) {
  std::vector<Unit> units;
  for (int i = 0; i < o.files; ++i) {
    benchconvert::UnitDocumentPlan plan;
    char name[32];
    std::snprintf(name, sizeof name, "uUnit%05d", i);
    plan.unitName = name;
    // The seed depends on the index alone, so unit i gets the same plan in every run with the same
    // options.
    plan.seed = 0x5EED2000C0DEull + static_cast<std::uint64_t>(i) * 0x100000001B3ull;
    plan.targetBytes = static_cast<std::size_t>(o.kb) * 1024;
    plan.delphi12 = i % 2 == 1;
    char page[64];
    // Unit 23 gets pkg03/uUnit00023.html.
    std::snprintf(page, sizeof page, "pkg%02d/%s.html", i % 20, name);
    units.push_back(Unit{ParsedDocument(benchconvert::WriteUnitDocument(plan)), page});
  }
  return units;
}

// The run's list: the units' own pages, then made-up ones up to `size`.
std::string PageList(const std::vector<Unit>& units, int size) {
  std::string list;
  int count = 0;
  for (const auto& unit : units) {
    // A list shorter than the units holds only the first `size` of their pages.
    if (count == size) break;
    // The separator goes before every page but the first, so the list has no trailing newline.
    list += (count++ ? "\n" : "") + unit.page;
  }
  // Numbering goes on from the units' pages: with 200 units and a size of 2000, the made-up ones
  // run from pkg00/uOther00200.html to pkg19/uOther01999.html. Their prefix keeps them apart from
  // the units' own.
  for (char page[64]; count < size; ++count) {
    std::snprintf(page, sizeof page, "pkg%02d/uOther%05d.html", count % 20, count);
    list += std::string(count ? "\n" : "") + page;
  }
  return list;
}

// Averages over the units of one pass, the fastest so far.
struct Figure {
  double msPerPage = 0;
  double kbPerPage = 0;
};

// One pass over every unit; the page sizes add up into `bytes`.
double PassMs(const PageRenderer& renderer, const std::vector<Unit>& units, const std::string* list,
              std::size_t& bytes) {
  bytes = 0;
  // std::clock measures the process's CPU time, so time spent waiting for a processor does not
  // count.
  const std::clock_t start = std::clock();
  for (const auto& unit : units) bytes += renderer.Render(unit.doc, list, unit.page);
  return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

int Run(const Options& o) {
  const std::vector<Unit> units = MakeUnits(o);
  std::vector<std::pair<std::string, fs::path>> styles = {{"stylesheet", o.style}};
  if (!o.baseline.empty()) styles.push_back({"baseline", o.baseline});

  std::printf("%d generated units of %d KB; CPU time per page, best of %d runs\n", o.files, o.kb,
              o.repeat);
  std::printf("stylesheet: %s\n", o.style.c_str());
  if (!o.baseline.empty()) std::printf("baseline:   %s\n", o.baseline.c_str());
  std::printf("\n  %-28s", "");
  for (const auto& [label, path] : styles) std::printf(" %12s %9s", label.c_str(), "page KB");
  if (styles.size() == 2) std::printf(" %7s", "ratio");
  std::printf("\n");

  // Compiled once, before any pass, so that compiling stays out of the times. The order follows
  // `styles`: index 0 is the stylesheet, index 1 the baseline if there is one.
  std::vector<std::unique_ptr<PageRenderer>> renderers;
  for (const auto& [label, path] : styles) renderers.push_back(std::make_unique<PageRenderer>(path));

  // Size 0 stands for the row without parameters, where the passes get a null list.
  std::vector<int> sizes = {0};
  sizes.insert(sizes.end(), o.lists.begin(), o.lists.end());
  for (int size : sizes) {
    const std::string list = PageList(units, size);
    char label[64];
    if (size == 0) std::snprintf(label, sizeof label, "no parameters");
    else std::snprintf(label, sizeof label, "list of %d pages", size);
    std::printf("  %-28s", label);
    // The stylesheets take turns, so that a change in the machine's load
    // falls on both.
    std::vector<Figure> figures(renderers.size(), Figure{1e300, 0});
    for (int r = 0; r < o.repeat; ++r) {
      for (std::size_t i = 0; i < renderers.size(); ++i) {
        std::size_t bytes = 0;
        // Parse demands at least one file, so the division is never by zero. A pass of 500 ms over
        // 200 units gives 2.5 ms per page.
        const double ms = PassMs(*renderers[i], units, size ? &list : nullptr, bytes) / units.size();
        // The starting 1e300 lets the first pass replace it. The minimum is kept because other
        // load on the machine tends to add time; the size comes from the same pass.
        if (ms < figures[i].msPerPage) figures[i] = {ms, static_cast<double>(bytes) / 1024.0 / units.size()};
      }
    }
    for (const auto& f : figures) std::printf(" %9.3f ms %9.1f", f.msPerPage, f.kbPerPage);
    // Above 1 the stylesheet is slower than the baseline: 3 ms against 2 ms prints 1.500.
    if (figures.size() == 2) std::printf(" %7.3f", figures[0].msPerPage / figures[1].msPerPage);
    std::printf("\n");
    // Shows each row as soon as it is measured, even when the output goes to a pipe or a file.
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Parsing the arguments inside the try lets a bad option, a stylesheet that does not compile
    // and a failed transformation all end in one message and exit code 1.
    return Run(Parse(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_site: %s\n", e.what());
    return 1;
  }
}
