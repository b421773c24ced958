#include "program/Program.h"

int main(int argc, char** argv) {
  return program::RunProgram(program::Arguments(argv + 1, argv + argc));
}
