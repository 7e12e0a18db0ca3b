#pragma once
// Counts every allocation through the global operator new in the test binary.

namespace kittest {

long Allocations();

}  // namespace kittest
