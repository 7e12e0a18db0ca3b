#include "kit/sdl/heap.h"

#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ with glibc

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kitsdl {

#if defined(__GLIBC__)

namespace {

// Far larger than the game's largest picture (7 MiB decoded), and the most
// glibc accepts as the size from which blocks get mappings of their own.
constexpr int kLargestHeapBlock = 32 << 20;
// Address space the heap reserves ahead for the pictures and their textures,
// about twice what the game's pictures take decoded. Reserved, not touched:
// pages cost only once used.
constexpr int kPictureRoom = 256 << 20;
constexpr std::uintptr_t kHugePage = 2u << 20;

}  // namespace

void PrepareHeap() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, 2 * kPictureRoom);
  // A block the heap cannot hold yet makes it grow, by the room on top, which
  // is marked for huge pages before anything in it is touched.
  mallopt(M_TOP_PAD, kPictureRoom);
  void* block = std::malloc(kLargestHeapBlock - 4096);
  auto* end = static_cast<char*>(sbrk(0));
  auto first = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
  auto* start = reinterpret_cast<char*>(first);
  // Only the stretch this growth added: a heap that could not grow in place
  // lies elsewhere, and then nothing is marked.
  if (block != nullptr && end != reinterpret_cast<char*>(-1) && start < end &&
      end - start <= kLargestHeapBlock + kPictureRoom) {
    madvise(start, static_cast<std::size_t>(end - start), MADV_HUGEPAGE);
  }
  std::free(block);
  mallopt(M_TOP_PAD, 128 << 10);  // glibc's own
}

void ReleaseSpareHeap() { malloc_trim(0); }

#else

void PrepareHeap() {}
void ReleaseSpareHeap() {}

#endif

}  // namespace kitsdl
