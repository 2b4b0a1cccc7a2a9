// py_alloc.cpp: the per-thread free lists behind payload allocation, their
// out-of-line half (py_alloc.h has the inline one).
//
// A block is kept by size class (16, 32, 48 ... 256 bytes) on the list of the
// thread that frees it; a later payload of the same class on that thread
// takes it back. Each list keeps at most kMaxKept blocks, and a thread's lists
// are returned to the heap when the thread ends.
#include "runtime/py_alloc.h"

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace qd {

constinit thread_local PyFreeLists t_py_free_lists{};

namespace {

size_t class_bytes(size_t c) { return (c + 1) * PyFreeLists::kGrain; }

// Returns the thread's kept blocks to the heap when the thread ends; any
// payload freed after that is freed at once.
struct DrainAtExit {
  ~DrainAtExit() {
    PyFreeLists& lists = t_py_free_lists;
    lists.closed = true;
    for (size_t c = 0; c < PyFreeLists::kClasses; ++c) {
      while (PyFreeBlock* b = lists.head[c]) {
        ASAN_UNPOISON_MEMORY_REGION(b, class_bytes(c));
        lists.head[c] = b->next;
        ::operator delete(b);
      }
      lists.kept[c] = 0;
    }
  }
};
thread_local DrainAtExit t_drain;

}  // namespace

// No kept block of the class (or a class past the lists).
void* py_obj_alloc_slow(size_t size) {
  const size_t c = py_size_class(size);
  if (!py_size_kept(size)) return ::operator new(size);
  // Every block of a class has the class's full size, so any block of the
  // class can serve any payload of the class later; the bytes past this
  // payload's are shut, as in a block taken from the list.
  void* block = ::operator new(class_bytes(c));
  ASAN_POISON_MEMORY_REGION(block, class_bytes(c));
  ASAN_UNPOISON_MEMORY_REGION(block, size);
  return block;
}

// The thread's first free (the drain not yet set up), a full list, a class
// past the lists, or a thread that is ending.
void py_obj_free_slow(void* block, size_t size) noexcept {
  PyFreeLists& lists = t_py_free_lists;
  const size_t c = py_size_class(size);
  if (!py_size_kept(size)) {
    ::operator delete(block);
    return;
  }
  if (lists.closed || lists.kept[c] >= PyFreeLists::kMaxKept) {
    ASAN_UNPOISON_MEMORY_REGION(block, class_bytes(c));
    ::operator delete(block);
    return;
  }
  if (!lists.drain_registered) {
    lists.drain_registered = true;
    [[maybe_unused]] DrainAtExit& drain = t_drain;  // registers the drain for this thread
  }
  py_keep_block(lists, block, c);
}

void py_keep_grown_heap() {
  // Large blocks still go to the kernel on their own, but only past 16 MiB,
  // and the heap's top is trimmed only past 64 MiB free.
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace qd
