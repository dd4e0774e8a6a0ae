#include "large_page_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace zelvar {
namespace {

constexpr std::uintptr_t kLargePage = 2 << 20;

// Keeps the compiler from leaving out an allocation whose memory is never used.
void Keep(void* p) { asm volatile("" : : "r"(p) : "memory"); }

std::uintptr_t Break() { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); }

}  // namespace

void BackHeapWithLargePages(std::size_t Bytes) {
  // Where malloc hands out its next block: the start of the heap's free top.
  const std::uintptr_t top = Break() - mallinfo2().keepcost;
  // Taken and given back at once, a block of Bytes leaves the heap grown by as much. The
  // advice comes before malloc writes its bookkeeping inside the range: a small page
  // faulted in there first would keep the large one out.
  void* room = std::malloc(Bytes);
  Keep(room);
  const auto start = reinterpret_cast<std::uintptr_t>(room);
  const std::uintptr_t from = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t to = (start + Bytes) & ~(kLargePage - 1);
  if (room != nullptr && to > from && from - top <= kLargePage) {
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  }
  std::free(room);
  // malloc hands out the free top from its start on: a filler, kept for the whole run,
  // takes it up to the boundary (less malloc's two words of bookkeeping on each side),
  // so that what follows starts there.
  if (from - top > 64 && from - top <= kLargePage) {
    Keep(std::malloc(from - top - 4 * sizeof(std::size_t)));
  }
}

}  // namespace zelvar
