// py_alloc.cpp: the per-thread free lists behind payload allocation, their
// out-of-line half (py.h has the inline one).
//
// A block is kept by size class (16, 32, 48 ... 256 bytes) on the list of the
// thread that frees it; a later payload of the same class on that thread
// takes it back. Each list keeps at most kMaxKept blocks, and a thread's lists
// are returned to the heap when the thread ends.
#include <cstddef>
#include <cstdint>
#include <new>

#include "runtime/py.h"

namespace qd {

constinit thread_local PyFreeLists t_py_free_lists{};

#if QD_POOL_PAYLOADS

namespace {

// Returns the thread's kept blocks to the heap when the thread ends; any
// payload freed after that is freed at once.
struct DrainAtExit {
  ~DrainAtExit() {
    PyFreeLists& lists = t_py_free_lists;
    lists.closed = true;
    for (size_t c = 0; c < PyFreeLists::kClasses; ++c) {
      while (PyFreeBlock* b = lists.head[c]) {
        lists.head[c] = b->next;
        ::operator delete(b);
      }
      lists.kept[c] = 0;
    }
  }
};
thread_local DrainAtExit t_drain;

size_t size_class(size_t size) { return size == 0 ? 0 : (size - 1) / PyFreeLists::kGrain; }

}  // namespace

// No kept block of the class (or a class past the lists).
void* py_obj_alloc_slow(size_t size) {
  const size_t c = size_class(size);
  if (c >= PyFreeLists::kClasses) return ::operator new(size);
  // Every block of a class has the class's full size, so any block of the
  // class can serve any payload of the class later.
  return ::operator new((c + 1) * PyFreeLists::kGrain);
}

// The thread's first free (the drain not yet set up), a full list, a class
// past the lists, or a thread that is ending.
void py_obj_free_slow(void* block, size_t size) noexcept {
  PyFreeLists& lists = t_py_free_lists;
  const size_t c = size_class(size);
  if (c >= PyFreeLists::kClasses || lists.closed || lists.kept[c] >= PyFreeLists::kMaxKept) {
    ::operator delete(block);
    return;
  }
  if (!lists.drain_registered) {
    lists.drain_registered = true;
    [[maybe_unused]] DrainAtExit& drain = t_drain;  // registers the drain for this thread
  }
  PyFreeBlock* b = static_cast<PyFreeBlock*>(block);
  b->next = lists.head[c];
  lists.head[c] = b;
  ++lists.kept[c];
}

#else

void* py_obj_alloc_slow(size_t size) { return ::operator new(size); }
void py_obj_free_slow(void* block, size_t) noexcept { ::operator delete(block); }

#endif

}  // namespace qd
