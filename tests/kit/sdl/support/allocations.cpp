#include "support/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace kittest {
namespace {
std::atomic<long> allocations{0};
}  // namespace

long Allocations() { return allocations.load(std::memory_order_relaxed); }

}  // namespace kittest

void* operator new(std::size_t size) {
  kittest::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC cannot see that these pair with the malloc above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
