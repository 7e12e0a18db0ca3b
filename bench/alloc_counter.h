#pragma once
// Counts heap allocations of the whole benchmark program by replacing the
// global operator new. Include it in exactly one source file of a benchmark.

#include <atomic>
#include <cstdlib>
#include <new>

namespace alloc_counter {
inline std::atomic<long> count{0};
inline long Allocations() { return count.load(std::memory_order_relaxed); }
}  // namespace alloc_counter

void* operator new(std::size_t size) {
  alloc_counter::count.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC cannot see that these pair with the malloc above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
