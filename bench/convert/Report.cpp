/*
 * Prints the bench's closing tables from a filled Results and reads libxml2 versions out of
 * --version texts. PrintResults writes one block per stylesheet, then the targets, then the memory
 * table. Ratios go through Ratio, which yields a negative number when a side has no figure, and
 * the tables show that as "-". XsltprocPeer and NotTheSameWork both rest on readsPageList, so the
 * xsltproc run used for comparison is the one that was not ruled out. The per-size and
 * per-stylesheet lists in Results must match in length and order.
 */
#include "bench/convert/Report.h"

#include <cctype>
#include <cstdio>

namespace benchconvert {

namespace {

// Width of the first column. Indented rows print two spaces and pad to kLabelWidth - 2, so their
// cells start where the headings' do. A longer label is not cut and pushes its row to the right.
constexpr int kLabelWidth = 32;

double Megabytes(long kb) {
  return static_cast<double>(kb) / 1024.0;
}

// The ratio of two medians of wall time (or of CPU time), or a negative
// number when either is missing.
double Ratio(const Timing& a, const Timing& b, bool cpu = false) {
  // A timing with a failure or without runs has no median to compare. A zero median below the line
  // also gives -1 instead of a division by zero. Medians of 4.5 s and 5.0 s give 0.90.
  if (!a.Ok() || !b.Ok()) return -1;
  const double below = Median(cpu ? b.cpuSeconds : b.seconds);
  return below > 0 ? Median(cpu ? a.cpuSeconds : a.seconds) / below : -1;
}

// Both forms of a cell take 39 characters, the leading space included, as the headings in
// PrintStylesheetBlock do; change the widths together.
void PrintTimingCell(const Timing& t, const Timing& xsltproc) {
  if (!t.Ok()) {
    std::printf(" %38s", t.failure.empty() ? "-" : "failed");
    return;
  }
  const double ratio = Ratio(t, xsltproc);
  char ratioText[16] = "-";
  if (ratio >= 0) std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
  std::printf(" %8.2f s %6s %8.2f s %6.1f MB", Median(t.seconds), ratioText, Median(t.cpuSeconds),
              Megabytes(t.peakRssKb));
}

}  // namespace

int LibxmlVersionIn(const std::string& text) {
  // Reads digits from `at` and leaves `end` behind the last one read. -1 means no digit stood
  // there, which keeps a missing number apart from a real 0. The cast is needed because isdigit is
  // undefined for negative char values.
  auto number = [&](std::size_t at, std::size_t& end) {
    int value = 0;
    end = at;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && value < 1000000) {
      value = value * 10 + (text[end++] - '0');
    }
    return end > at ? value : -1;
  };
  std::size_t at = text.find("libxml2 ");
  if (at != std::string::npos) {
    int parts[3] = {0, 0, 0};
    std::size_t end = at + 8;
    for (int i = 0; i < 3; ++i) {
      // `at` is passed by value, so `end` can serve as both the start and the result.
      parts[i] = number(end, end);
      if (parts[i] < 0) return 0;
      // The first two numbers must be followed by a dot, which is skipped here; "2.15" alone gives
      // 0. Text behind the third number is ignored.
      if (i < 2 && (end >= text.size() || text[end++] != '.')) return 0;
    }
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
  }
  at = text.find("Using libxml ");
  if (at == std::string::npos) return 0;
  std::size_t end = 0;
  // This form is already packed: "Using libxml 20914" gives 20914. 13 is the length of the words
  // searched for.
  const int value = number(at + 13, end);
  return value > 0 ? value : 0;
}

std::string LibxmlVersionText(int version) {
  // For 20914: 20914 / 10000 is 2, 209 % 100 is 9 and 20914 % 100 is 14, so "2.9.14".
  return std::to_string(version / 10000) + "." + std::to_string(version / 100 % 100) + "." +
         std::to_string(version % 100);
}

Tool XsltprocPeer(const Results& r, std::size_t style) {
  return r.readsPageList[style] ? kXsltprocWithList : kXsltproc;
}

std::string NotTheSameWork(const Results& r, std::size_t style, Tool tool) {
  // Rules out just one of the two xsltproc commands for a stylesheet. The run loop in main.cpp
  // skips by this same answer, so the table's reason matches what was run.
  if (tool == kXsltproc && r.readsPageList[style]) {
    return "not run: the stylesheet reads the page list";
  }
  if (tool == kXsltprocWithList && !r.readsPageList[style]) {
    return "not run: the stylesheet takes no run parameters";
  }
  return {};
}

namespace {

void PrintStylesheetBlock(const Results& r, std::size_t style) {
  std::printf("%s: %s\n", r.stylesheets[style].c_str(),
              r.readsPageList[style]
                  ? "reads the run's page list; xsltproc and Saxon-HE are given the same list, "
                    "ratios are to xsltproc given it"
                  : "takes no run parameters; ratios are to plain xsltproc");
  std::printf("%-*s", kLabelWidth, r.stylesheets[style].c_str());
  for (std::size_t s = 0; s < r.sizes.size(); ++s) {
    char head[64];
    std::snprintf(head, sizeof head, "%d files, %.0f MB", r.sizes[s],
                  static_cast<double>(r.sizeBytes[s]) / 1048576.0);
    std::printf(" %38s", head);
  }
  std::printf("\n%-*s", kLabelWidth, "");
  for (std::size_t s = 0; s < r.sizes.size(); ++s) {
    std::printf(" %10s %6s %10s %9s", "wall", "ratio", "cpu", "peak RSS");
  }
  std::printf("\n");
  std::vector<std::string> failures;
  // Rows follow the order of the Tool enum, so `labels` must be filled in that order.
  for (int tool = 0; tool < kToolCount; ++tool) {
    std::printf("  %-*s", kLabelWidth - 2, r.labels[tool].c_str());
    const std::string notRun = NotTheSameWork(r, style, static_cast<Tool>(tool));
    // One message takes the place of all the row's cells; a program that is absent is named before
    // a mismatch of work.
    if (!r.absent[tool].empty() || !notRun.empty()) {
      std::printf(" %s\n", r.absent[tool].empty() ? notRun.c_str() : r.absent[tool].c_str());
      continue;
    }
    for (std::size_t s = 0; s < r.sizes.size(); ++s) {
      const auto& cells = r.timings[s][style];
      // The peer's own row shows 1.00. If the peer failed or is absent, the other rows keep their
      // times and show "-" as ratio.
      PrintTimingCell(cells[tool], cells[XsltprocPeer(r, style)]);
      if (!cells[tool].failure.empty()) {
        // Reasons are gathered and printed under the table, since a cell has room for "failed"
        // only.
        failures.push_back(r.labels[tool] + ", " + std::to_string(r.sizes[s]) +
                           " files: " + cells[tool].failure);
      }
    }
    std::printf("\n");
  }
  for (const auto& f : failures) std::printf("  failed: %s\n", f.c_str());
  std::printf("\n");
}

void PrintTarget(const Results& r, const char* label, Tool tool, Tool against, double target,
                 bool cpu = false) {
  // Targets are judged at the last size given, which need not be the largest. `sizes` must not be
  // empty, or this index wraps around.
  const std::size_t last = r.sizes.size() - 1;
  std::printf("  %-*s", kLabelWidth - 2, label);
  for (std::size_t style = 0; style < r.stylesheets.size(); ++style) {
    const auto& cells = r.timings[last][style];
    // kXsltproc stands here for whichever xsltproc run did the same work; other peers are taken as
    // they are.
    const Tool peer = against == kXsltproc ? XsltprocPeer(r, style) : against;
    const double ratio = Ratio(cells[tool], cells[peer], cpu);
    if (ratio < 0) {
      std::printf(" %17s", "-");
    } else if (target <= 0) {
      std::printf(" %10.2f %6s", ratio, "");
    } else {
      // The unrounded ratio is compared: 0.904 against 0.90 prints as 0.90 and "missed".
      std::printf(" %10.2f %6s", ratio, ratio <= target ? "met" : "missed");
    }
  }
  std::printf("\n");
}

void PrintTargets(const Results& r) {
  char head[64];
  std::snprintf(head, sizeof head, "Targets at %d files", r.sizes.back());
  std::printf("%-*s", kLabelWidth, head);
  for (const auto& name : r.stylesheets) std::printf(" %17s", name.c_str());
  std::printf("\n");
  std::printf("(xsltproc and Saxon-HE on the same work: given the page list where the "
              "stylesheet reads it)\n");
  PrintTarget(r, "1 job <= 0.90 x xsltproc", kVeltraneOneJob, kXsltproc, 0.90);
  PrintTarget(r, "over pages <= 0.90 x xsltproc", kVeltraneOverPages, kXsltproc, 0.90);
  // Both versions must be known, as 0 stands for unknown. The packed form compares as a plain
  // number: 21504 > 20914.
  if (r.veltraneLibxml > 0 && r.xsltprocLibxml > 0 && r.veltraneLibxml > r.xsltprocLibxml) {
    // Veltrane on a newer libxml2 than the xsltproc users run today.
    std::printf("(Veltrane on libxml2 %s, xsltproc on %s)\n",
                LibxmlVersionText(r.veltraneLibxml).c_str(),
                LibxmlVersionText(r.xsltprocLibxml).c_str());
    PrintTarget(r, "1 job <= 0.80 x that xsltproc", kVeltraneOneJob, kXsltproc, 0.80);
    PrintTarget(r, "over pages <= 0.80 x it", kVeltraneOverPages, kXsltproc, 0.80);
  }
  PrintTarget(r, "all cores <= 0.50 x xsltproc", kVeltraneAllCores, kXsltproc, 0.50);
  PrintTarget(r, "all cores <= 0.75 x Saxon-HE", kVeltraneAllCores, kSaxon, 0.75);
  std::printf("CPU time (user + system)\n");
  // A target of 0 prints the ratio without a verdict.
  PrintTarget(r, "1 job / xsltproc", kVeltraneOneJob, kXsltproc, 0, true);
  PrintTarget(r, "over pages / xsltproc", kVeltraneOverPages, kXsltproc, 0, true);
  PrintTarget(r, "all cores / 1 job", kVeltraneAllCores, kVeltraneOneJob, 0, true);
  std::printf("\n");
}

void PrintMemory(const Results& r) {
  std::printf("%-*s", kLabelWidth, ("Peak memory of " + r.labels[kVeltraneAllCores]).c_str());
  for (const auto& name : r.stylesheets) std::printf(" %17s", name.c_str());
  std::printf("\n");
  // Despite their names, these hold the first and the last figure printed for each stylesheet, not
  // the least and the greatest. The rows must therefore be printed in order, with the large run at
  // the end.
  std::vector<long> smallest(r.stylesheets.size(), 0), largest(r.stylesheets.size(), 0);
  auto row = [&](const std::string& label, auto timingOf) {
    std::printf("  %-*s", kLabelWidth - 2, label.c_str());
    for (std::size_t style = 0; style < r.stylesheets.size(); ++style) {
      const Timing& t = timingOf(style);
      // A missing figure leaves both values alone, so the closing ratio spans the figures that
      // were shown.
      if (t.peakRssKb <= 0 || !t.failure.empty()) {
        std::printf(" %17s", "-");
        continue;
      }
      std::printf(" %14.1f MB", Megabytes(t.peakRssKb));
      if (smallest[style] == 0) smallest[style] = t.peakRssKb;
      largest[style] = t.peakRssKb;
    }
    std::printf("\n");
  };
  for (std::size_t s = 0; s < r.sizes.size(); ++s) {
    row(std::to_string(r.sizes[s]) + " files",
        [&](std::size_t style) -> const Timing& { return r.timings[s][style][kVeltraneAllCores]; });
  }
  if (r.largeFiles > 0) {
    // `large` needs one entry per stylesheet whenever largeFiles is above 0.
    row(std::to_string(r.largeFiles) + " files (one run)",
        [&](std::size_t style) -> const Timing& { return r.large[style]; });
  }
  std::printf("  %-*s", kLabelWidth - 2, "last / first");
  for (std::size_t style = 0; style < r.stylesheets.size(); ++style) {
    if (smallest[style] > 0) {
      // Peaks of 100 MB and then 120 MB give 1.20; a single figure gives 1.00.
      std::printf(" %17.2f", static_cast<double>(largest[style]) / smallest[style]);
    } else {
      std::printf(" %17s", "-");
    }
  }
  std::printf("\n");
}

}  // namespace

void PrintResults(const Results& results) {
  for (std::size_t style = 0; style < results.stylesheets.size(); ++style) {
    PrintStylesheetBlock(results, style);
  }
  PrintTargets(results);
  PrintMemory(results);
}

}  // namespace benchconvert
