/*
 * Forwards the test helpers' allocation queries to alloc_counter, and holds no count of its own.
 */
#include "support/allocations.h"

#include "support/alloc_counter.h"

namespace kittest {

long Allocations() { return alloc_counter::Allocations(); }
std::size_t LargestAllocation() { return alloc_counter::Largest(); }
void ResetLargestAllocation() { alloc_counter::ResetLargest(); }

}  // namespace kittest
