#include <mimalloc.h>

#include "program/AllocatorTuning.h"

namespace program {

void TuneAllocator() {
  // Every file allocates and frees its documents in full, so memory freed by
  // one file is soon needed by the next. Handing it back to the system only
  // to fault it in again made a run with several workers spend a fifth of
  // its time in page faults; the peak stays what one file of each worker
  // needs.
  mi_option_disable(mi_option_allow_decommit);
}

}  // namespace program
