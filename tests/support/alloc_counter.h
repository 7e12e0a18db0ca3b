#pragma once
// Counts heap allocations through the global operator new: in the whole
// program and in the calling thread alone (so a renderer's or mixer's own
// threads do not blur what one call costs), and keeps the largest single one. Include it in exactly one source
// file of a test or benchmark program.
//
// Every plain form of new and delete is replaced, so that memory taken by one
// form and given back by another (as loaded libraries do) still pairs malloc
// with free.

#include <atomic>
#include <cstdlib>
#include <new>

namespace alloc_counter {
inline std::atomic<long> total{0};
inline thread_local long thisThread = 0;
inline std::atomic<std::size_t> largest{0};
inline long Allocations() { return total.load(std::memory_order_relaxed); }
inline long ThreadAllocations() { return thisThread; }
// The size of the largest allocation since the last reset.
inline std::size_t Largest() { return largest.load(std::memory_order_relaxed); }
inline void ResetLargest() { largest.store(0, std::memory_order_relaxed); }
inline void* Allocate(std::size_t size) noexcept {
  total.fetch_add(1, std::memory_order_relaxed);
  ++thisThread;
  std::size_t seen = largest.load(std::memory_order_relaxed);
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace alloc_counter

void* operator new(std::size_t size) {
  if (void* p = alloc_counter::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = alloc_counter::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return alloc_counter::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return alloc_counter::Allocate(size); }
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
