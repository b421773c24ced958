#include "program/RawCommandLine.h"

namespace program {

namespace {

bool IsSeparator(char c) {
  return static_cast<unsigned char>(c) <= ' ' && c != '\0';
}

// Reads the argument that starts at or after `pos`; returns false at the end
// of the line. Pairs of double quotes in front of an argument are passed over
// like blanks, so that one standing alone gives nothing.
bool NextArgument(std::string_view line, std::size_t& pos, std::string& argument) {
  argument.clear();
  for (;;) {
    while (pos < line.size() && IsSeparator(line[pos])) ++pos;
    if (line.substr(pos, 2) != "\"\"") break;
    pos += 2;
  }
  if (pos >= line.size() || line[pos] == '\0') return false;
  while (pos < line.size() && static_cast<unsigned char>(line[pos]) > ' ') {
    if (line[pos] != '"') {
      argument += line[pos++];
      continue;
    }
    const std::size_t close = line.find('"', pos + 1);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    argument.append(line.substr(pos + 1, end - pos - 1));
    pos = close == std::string_view::npos ? end : close + 1;
  }
  return true;
}

}  // namespace

Arguments SplitCommandLine(std::string_view commandLine) {
  // Nothing after a NUL counts, as for a line the system hands over.
  commandLine = commandLine.substr(0, commandLine.find('\0'));
  Arguments arguments;
  std::size_t pos = 0;
  std::string argument;
  if (!NextArgument(commandLine, pos, argument)) return arguments;  // the program's name
  while (NextArgument(commandLine, pos, argument)) {
    // Only an unclosed quote at the very end can leave an argument empty.
    if (!argument.empty()) arguments.push_back(argument);
  }
  return arguments;
}

}  // namespace program
