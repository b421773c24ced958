// How a transformation on one thread is asked, from another, to stop: each
// running transformation is known here while libxslt runs it, and a stop
// sets its state to "stopped", which libxslt looks at between instructions.
#pragma once

#include <libxslt/xsltInternals.h>

namespace xmlsvc::detail {

// Makes `context` stoppable from its construction to Finish (or its end).
// A transformation that starts once a stop was asked stops at once.
// Construct and finish on the transforming thread.
class StoppableTransformation {
 public:
  explicit StoppableTransformation(xsltTransformContextPtr context);
  ~StoppableTransformation();
  StoppableTransformation(const StoppableTransformation&) = delete;
  StoppableTransformation& operator=(const StoppableTransformation&) = delete;

  // Ends the registration; true when a stop was asked meanwhile. Only after
  // this may the caller read the context's state again.
  bool Finish();

 private:
  xsltTransformContextPtr context_;
  bool finished_ = false;
};

}  // namespace xmlsvc::detail
