#pragma once

namespace program {

// A write into a closed pipe fails with an error instead of ending the
// process.
void IgnoreBrokenPipe();

}  // namespace program
