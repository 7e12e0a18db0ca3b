#pragma once
// Counts heap allocations through the global operator new made by the calling
// thread only, so that the renderer's and the mixer's own threads do not blur
// what a kit call costs. Include it in exactly one source file of a benchmark.

#include <cstdlib>
#include <new>

namespace thread_allocations {
inline thread_local long count = 0;
inline long Allocations() { return count; }
}  // namespace thread_allocations

void* operator new(std::size_t size) {
  ++thread_allocations::count;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC cannot see that these pair with the malloc above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
