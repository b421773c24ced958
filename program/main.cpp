/*
 * Sets up the allocator and the message catalogue first, then returns RunProgram's result as exit
 * code.
 */
#include "program/AllocatorTuning.h"
#include "program/Process.h"
#include "program/Program.h"
#include "rtl/Translate.h"

int main(int argc, char** argv) {
  program::TuneAllocator();
  rtl::UseCatalogueFromEnvironment();
  return program::RunProgram(program::ProgramArguments(argc, argv));
}
