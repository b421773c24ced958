#pragma once

#include <string>

namespace rtl {

// The folder that holds the running program's executable file, with links
// resolved; empty when the system cannot tell.
std::string ExecutableFolder();

}  // namespace rtl
