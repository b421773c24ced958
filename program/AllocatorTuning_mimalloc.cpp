#include <errno.h>
#include <mimalloc.h>

#include "program/AllocatorTuning.h"
#include "xmlsvc/XmlServices.h"

namespace program {

namespace {

// mimalloc reports a request it cannot meet as ENOMEM, or EOVERFLOW when it
// is too large; its other codes tell of misuse, not of a failed allocation.
void NoteMimallocFailure(int error, void*) {
  if (error == ENOMEM || error == EOVERFLOW) xmlsvc::NoteFailedAllocation();
}

}  // namespace

void TuneAllocator() {
  // Every file allocates and frees its documents in full, so memory freed by
  // one file is soon needed by the next. Handing it back to the system only
  // to fault it in again made a run with several workers spend a fifth of
  // its time in page faults; the peak stays what one file of each worker
  // needs.
  mi_option_disable(mi_option_allow_decommit);
  // mimalloc tells of every allocation that fails, so the libraries call it
  // without a counting layer between.
  mi_register_error(NoteMimallocFailure, nullptr);
  xmlsvc::UseReportingAllocator({mi_malloc, mi_realloc, mi_free, mi_strdup});
}

}  // namespace program
