#pragma once
// Counts the program's heap allocations (its operator new is replaced), so a
// benchmark can report how many its work makes.

#include <cstdint>

namespace bench {

// Heap allocations made through operator new so far.
std::uint64_t AllocationCount();

}  // namespace bench
