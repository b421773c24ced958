// Settings of the memory allocator that the program is linked with, made
// once at start, before any other thread exists.
#pragma once

namespace program {

void TuneAllocator();

}  // namespace program
