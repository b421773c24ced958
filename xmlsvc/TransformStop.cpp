#include "xmlsvc/TransformStop.h"

#include <atomic>
#include <unordered_set>

#include "rtl/Mutex.h"
#include "xmlsvc/XmlServices.h"

namespace xmlsvc {

namespace {

// The transformations running now. A stop writes each one's state under
// the lock; a transformation leaves the set under the lock before its
// thread reads that state or frees the context.
struct Running {
  rtl::Mutex mutex;
  bool stopping VT_GUARDED_BY(mutex) = false;
  std::unordered_set<xsltTransformContextPtr> contexts VT_GUARDED_BY(mutex);
};

Running& State() {
  // Never destroyed: a worker may still transform while the process ends.
  static Running* running = new Running;
  return *running;
}

std::atomic<TransformStartHook> startHook{nullptr};

// What xsl:message terminate="yes" does to the transformation.
void MarkStopped(xsltTransformContextPtr context) {
  context->state = XSLT_STATE_STOPPED;
}

}  // namespace

void StopTransformations() {
  Running& running = State();
  rtl::MutexLock lock(running.mutex);
  running.stopping = true;
  for (xsltTransformContextPtr context : running.contexts) MarkStopped(context);
}

void ResumeTransformations() {
  Running& running = State();
  rtl::MutexLock lock(running.mutex);
  running.stopping = false;
}

void SetTransformStartHook(TransformStartHook hook) {
  startHook.store(hook);
}

namespace detail {

StoppableTransformation::StoppableTransformation(xsltTransformContextPtr context)
    : context_(context) {
  {
    Running& running = State();
    rtl::MutexLock lock(running.mutex);
    running.contexts.insert(context_);
    if (running.stopping) MarkStopped(context_);
  }
  if (TransformStartHook hook = startHook.load()) hook();
}

StoppableTransformation::~StoppableTransformation() {
  Finish();
}

bool StoppableTransformation::Finish() {
  Running& running = State();
  rtl::MutexLock lock(running.mutex);
  if (!finished_) running.contexts.erase(context_);
  finished_ = true;
  return running.stopping;
}

}  // namespace detail

}  // namespace xmlsvc
