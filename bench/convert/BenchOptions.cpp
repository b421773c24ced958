/*
 * Turns the bench's command line into a BenchOptions and holds the usage text. ParseBenchOptions
 * walks the arguments once from left to right, so a later option overrides an earlier one, except
 * that --style adds to a list. Numeric values go through WholeNumber, directly or piece by piece
 * through NumberList. Bad input leaves as std::invalid_argument, which main answers with the
 * message, BenchUsage and exit code 2.
 */
#include "bench/convert/BenchOptions.h"

#include <stdexcept>
#include <string_view>

namespace benchconvert {

namespace {

// std::stoi stops at the first character that is no digit, so `used` is compared with the whole
// length: "12x" gives 12 with used = 2 of 3 and is refused. Empty text and numbers too big for an
// int make stoi throw. These cases and a value below `minimum` all end in the one message at the
// bottom.
int WholeNumber(std::string_view key, std::string_view text, int minimum) {
  try {
    const std::string digits(text);
    std::size_t used = 0;
    const int value = std::stoi(digits, &used);
    if (used == digits.size() && value >= minimum) return value;
  } catch (const std::exception&) {
  }
  throw std::invalid_argument(std::string(key) + " needs a whole number of at least " +
                              std::to_string(minimum) + ", not '" + std::string(text) + "'");
}

// "2000,10000" as numbers, each at least 1.
std::vector<int> NumberList(std::string_view key, std::string_view text) {
  std::vector<int> numbers;
  while (true) {
    const auto comma = text.find(',');
    // Without a comma, substr(0, npos) takes all that is left. "2000,10000" gives 2000, then 10000
    // and returns. An empty piece, as in "2000,", fails in WholeNumber, so the list returned has
    // at least one entry.
    numbers.push_back(WholeNumber(key, text.substr(0, comma), 1));
    if (comma == std::string_view::npos) return numbers;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

BenchOptions ParseBenchOptions(int argc, char** argv) {
  BenchOptions options;
  // Set before the loop so that --corpus can replace it.
  options.corpusDir = BENCH_CONVERT_CORPUS;
  bool ownStylesheets = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument and moves `i` past it, so the loop does not read it as an option.
    // Call it once, and only in a branch that needs a value. The value may itself start with '-':
    // "--tmp --keep" names a folder "--keep".
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) throw std::invalid_argument(std::string(arg) + " needs a value");
      return argv[++i];
    };
    if (arg == "-h" || arg == "--help") {
      // Parsing goes on after this, so a bad argument further along still throws and no help is
      // printed to standard output.
      options.help = true;
    } else if (arg == "--keep") {
      options.keep = true;
    } else if (arg == "--update") {
      options.update = true;
    } else if (arg == "--attributes") {
      options.attributes = WholeNumber(arg, value(), 1);
    } else if (arg == "--veltrane") {
      options.veltrane = value();
    } else if (arg == "--style") {
      if (!ownStylesheets) options.stylesheets.clear();
      // Keeps the two default stylesheets from being put in after the loop.
      ownStylesheets = true;
      options.stylesheets.emplace_back(value());
    } else if (arg == "--corpus") {
      options.corpusDir = value();
    } else if (arg == "--generated") {
      options.input = CorpusInput::Generated;
    } else if (arg == "--saxon") {
      options.saxonJar = value();
    } else if (arg == "--tmp") {
      options.tempDir = value();
    } else if (arg == "--files") {
      // Replaces the default sizes and keeps the order given; the report judges its targets at the
      // last one.
      options.sizes = NumberList(arg, value());
    } else if (arg == "--large") {
      // The minimum is 0 here because 0 is a real choice: it skips the run.
      options.largeFiles = WholeNumber(arg, value(), 0);
    } else if (arg == "--folders") {
      options.folders = WholeNumber(arg, value(), 1);
    } else if (arg == "--kb") {
      options.fileKb = WholeNumber(arg, value(), 1);
    } else if (arg == "--repeat") {
      options.repeat = WholeNumber(arg, value(), 1);
    } else if (arg == "--jobs") {
      // 0, one worker per processor, cannot be asked for by number; it comes from leaving the
      // option out.
      options.jobs = WholeNumber(arg, value(), 1);
    } else if (!arg.empty() && arg[0] != '-' && options.veltrane.empty()) {
      // A bare argument counts as the program only while none is set: "A B" fails at B, while "A
      // --veltrane B" ends with B.
      options.veltrane = std::string(arg);
    } else {
      throw std::invalid_argument("unknown argument '" + std::string(arg) + "'");
    }
  }
  if (!ownStylesheets) {
    options.stylesheets = {BENCH_CONVERT_STYLESHEET, BENCH_CONVERT_SMALL_STYLESHEET};
  }
  return options;
}

std::string BenchUsage() {
  // The defaults in brackets are plain text, not read from BenchOptions, so a default changed
  // there must be changed here too.
  return "usage: bench_convert [VELTRANE] [options]\n"
         "\n"
         "Copies the well-formed Delphi compiler files of a corpus into trees of\n"
         "each size, spread over folders, and times, for each stylesheet, the\n"
         "median of several runs of\n"
         "  veltrane 'DIR/*.xml' /t STYLE /b   with VELTRANE_JOBS=1 and with all cores,\n"
         "                                     and with one job over an earlier run's pages\n"
         "  xsltproc STYLE FILES... > all.html (one process over every file)\n"
         "  Saxon-HE -threads:N -s:FLAT -xsl:STYLE -o:OUT (when installed)\n"
         "  xmllint --noout FILES...           (the parse alone)\n"
         "with ratios to xsltproc and Veltrane's peak memory. A stylesheet that\n"
         "reads the run's parameters (namespace urn:veltrane:run) is compared on the\n"
         "same work: xsltproc and Saxon-HE are given the run's page list as Veltrane\n"
         "gives it (run:pages, and run:page set to the first page); one that takes\n"
         "none is compared with plain runs. When Veltrane runs on a newer libxml2\n"
         "than xsltproc (the newest libraries against the system's), its one-job\n"
         "runs are also held to 0.80 x that xsltproc.\n"
         "\n"
         "  VELTRANE, --veltrane PATH  the program (default: ../../veltrane from here)\n"
         "  --style PATH    a stylesheet; repeat for more (default: examples/xmldoc.xsl\n"
         "                  and the bench's small.xsl)\n"
         "  --files N,N...  the tree sizes (2000,10000)\n"
         "  --large N       a further memory-only run with all cores, 0 skips it (0)\n"
         "  --folders N     folders the files are spread over (50)\n"
         "  --repeat N      runs of each command; the median is shown (3)\n"
         "  --jobs N        workers for the all-cores runs (one per processor)\n"
         "  --corpus DIR    the real files to copy (the build's corpus folder)\n"
         "  --generated     generated files instead of copies of real ones\n"
         "  --kb N          size of each generated file in KB (15)\n"
         "  --saxon JAR     Saxon-HE's jar (/usr/share/java/Saxon-HE.jar)\n"
         "  --tmp DIR       where the work folder is made (default: the temp directory)\n"
         "  --keep          keep the work folder (it is removed otherwise)\n"
         "  --update        instead: with the first stylesheet and all cores, a full\n"
         "                  /u run, a /u run with nothing changed, one with one\n"
         "                  source touched, and find over the same tree (the floor)\n"
         "  --attributes N  instead: one document whose root element has N attributes,\n"
         "                  converted with the first stylesheet by Veltrane with one job\n"
         "                  and by xsltproc, in turns (the parser's check for repeated\n"
         "                  attributes)\n";
}

}  // namespace benchconvert
