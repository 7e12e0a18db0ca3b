#pragma once
// Counts heap allocations through the global operator new made by the calling
// thread only, so that the renderer's and the mixer's own threads do not blur
// what a kit call costs. Include it in exactly one source file of a benchmark.
//
// Every plain form of new and delete is replaced, so that memory taken by one
// form and given back by another (as loaded libraries do) still pairs malloc
// with free.

#include <cstdlib>
#include <new>

namespace thread_allocations {
inline thread_local long count = 0;
inline long Allocations() { return count; }
inline void* Allocate(std::size_t size) noexcept {
  ++count;
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace thread_allocations

void* operator new(std::size_t size) {
  if (void* p = thread_allocations::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = thread_allocations::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return thread_allocations::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return thread_allocations::Allocate(size); }
// GCC cannot see that these pair with the malloc above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
