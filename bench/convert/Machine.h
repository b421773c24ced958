// What the bench tells about the machine it runs on.
#pragma once

#include <string>

namespace benchconvert {

// The processors this process may use, at least 1.
int ProcessorCount();

// The system's load averages over 1, 5 and 15 minutes as "1.00 0.80 0.50",
// or "unknown": other work on the machine skews every figure.
std::string LoadAverage();

}  // namespace benchconvert
