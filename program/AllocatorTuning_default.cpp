#include "program/AllocatorTuning.h"

namespace program {

void TuneAllocator() {}

}  // namespace program
