#pragma once

#include "program/Keys.h"

namespace program {

// The whole life of the process; returns its exit code.
int RunProgram(const Arguments& args);

}  // namespace program
