#include "support/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace kittest {
namespace {

std::atomic<long> allocations{0};

void* Allocate(std::size_t size) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

long Allocations() { return allocations.load(std::memory_order_relaxed); }

}  // namespace kittest

// Every plain form of new and delete is replaced, so that memory taken by one
// form and given back by another (as libraries loaded into the test do) still
// pairs malloc with free.
void* operator new(std::size_t size) {
  if (void* p = kittest::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = kittest::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return kittest::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return kittest::Allocate(size); }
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
