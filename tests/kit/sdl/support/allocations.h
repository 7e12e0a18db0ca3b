#pragma once
// Counts every allocation through the global operator new in the test binary.

#include <cstddef>

namespace kittest {

long Allocations();
// The largest single allocation since the last ResetLargestAllocation.
std::size_t LargestAllocation();
void ResetLargestAllocation();

}  // namespace kittest
