#include "support/allocations.h"

#include "support/alloc_counter.h"

namespace kittest {

long Allocations() { return alloc_counter::Allocations(); }

}  // namespace kittest
