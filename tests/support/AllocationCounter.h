// Counts the heap allocations this test program makes while counting is on: every malloc,
// calloc and realloc, and so every operator new, which takes its memory from malloc.
#pragma once

namespace AllocationCounter {

// Starts counting from zero.
void Start();
// Stops counting; how many allocations were made since Start (again on a second call).
long Stop();

}  // namespace AllocationCounter
