#include "bench/convert/BenchOptions.h"

#include <stdexcept>
#include <string_view>

namespace benchconvert {

namespace {

int PositiveNumber(std::string_view key, const char* text, int minimum) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used == std::string_view(text).size() && value >= minimum) return value;
  } catch (const std::exception&) {
  }
  throw std::invalid_argument(std::string(key) + " needs a whole number of at least " +
                              std::to_string(minimum) + ", not '" + text + "'");
}

}  // namespace

BenchOptions ParseBenchOptions(int argc, char** argv) {
  BenchOptions options;
  options.stylesheet = BENCH_CONVERT_STYLESHEET;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) throw std::invalid_argument(std::string(arg) + " needs a value");
      return argv[++i];
    };
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--keep") {
      options.keep = true;
    } else if (arg == "--veltrane") {
      options.veltrane = value();
    } else if (arg == "--style") {
      options.stylesheet = value();
    } else if (arg == "--tmp") {
      options.tempDir = value();
    } else if (arg == "--files") {
      options.files = PositiveNumber(arg, value(), 1);
    } else if (arg == "--large") {
      options.largeFiles = PositiveNumber(arg, value(), 0);
    } else if (arg == "--folders") {
      options.folders = PositiveNumber(arg, value(), 1);
    } else if (arg == "--kb") {
      options.fileKb = PositiveNumber(arg, value(), 1);
    } else if (arg == "--repeat") {
      options.repeat = PositiveNumber(arg, value(), 1);
    } else if (!arg.empty() && arg[0] != '-' && options.veltrane.empty()) {
      options.veltrane = std::string(arg);
    } else {
      throw std::invalid_argument("unknown argument '" + std::string(arg) + "'");
    }
  }
  return options;
}

std::string BenchUsage() {
  return "usage: bench_convert [VELTRANE] [options]\n"
         "\n"
         "Generates a corpus of Delphi XML documentation files and times\n"
         "  veltrane 'DIR/*.xml' /t STYLE /b\n"
         "against (1) xsltproc STYLE FILES... > all.html, (2) a shell loop of\n"
         "xsltproc -o OUT STYLE FILE per file and (3) xmllint --noout FILES...,\n"
         "then prints Veltrane's peak memory for the corpus and a larger one.\n"
         "\n"
         "  VELTRANE, --veltrane PATH  the program (default: ../../veltrane from here)\n"
         "  --style PATH    stylesheet (default: the shipped examples/xmldoc.xsl)\n"
         "  --files N       files in the timed corpus (2000)\n"
         "  --large N       files in the memory-only corpus, 0 skips it (20000)\n"
         "  --folders N     folders the files are spread over (20)\n"
         "  --kb N          size of each file in KB (15)\n"
         "  --repeat N      runs of each timing, the best is shown (3; the loop runs once)\n"
         "  --tmp DIR       where the work folder is made (default: the temp directory)\n"
         "  --keep          keep the work folder (it is removed otherwise)\n";
}

}  // namespace benchconvert
